// The splash of the design program's start: painted, not black, while it
// stands for its time.
#include "desk_fixture.h"

#include "desk/desk_program.h"
#include "platform/prompts.h"
#include "render/form_about.h"

#include <QTimer>

namespace tav::desk::testing {
namespace {

TEST_F(DeskFolderTest, TheSplashIsPaintedDuringItsTime)
{
    QDir().mkpath(Path("db"));
    CreateProductDatabase(Path("db/product.cdb"));
    DeskStart start;
    start.splashMilliseconds = 400;
    start.advertBrowser = false;
    // Looks at the splash while it stands, before any form is made: the
    // program runs its events meanwhile (the window system shows and paints
    // a window only through them), and the picture is painted.
    QStringList created;
    start.created = [&](const QString &name) { created << name; };
    bool splashSeen = false;
    QTimer::singleShot(150, [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->objectName() != QLatin1String("FormAbout") || !top->isVisible()) continue;
            const QImage shown = top->grab().toImage();
            splashSeen = created.isEmpty() && shown.size() == QSize(600, 400) &&
                         shown.pixel(300, 380) == AboutPicture().pixel(300, 380);
        }
    });
    start.started = [](TFormMain &window) { QTimer::singleShot(0, &window, [&window] { window.close(); }); };
    ScriptedPrompts prompts;
    EXPECT_EQ(RunDesk(std::move(start)), 0);
    EXPECT_TRUE(splashSeen);
}

}  // namespace
}  // namespace tav::desk::testing
