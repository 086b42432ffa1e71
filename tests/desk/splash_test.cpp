// The splash of the design program's start: painted, not black, while it
// stands for its time, naming the design program as its about box does.
#include "desk_fixture.h"

#include "desk/desk_program.h"
#include "platform/prompts.h"
#include "render/form_about.h"
#include "render/picture_image.h"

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
    const QImage designProgram = AboutPicture(QStringLiteral("映川家居雅筑2D D2013专业版"));
    ASSERT_NE(designProgram, AboutPicture(QStringLiteral("映川家居雅筑2013-模板工具 专业版")));
    bool splashSeen = false;
    QTimer::singleShot(150, [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->objectName() != QLatin1String("FormAbout") || !top->isVisible()) continue;
            const QImage shown = top->grab().toImage().convertToFormat(QImage::Format_RGB32);
            splashSeen = created.isEmpty() && shown == designProgram;
        }
    });
    QImage aboutBox;
    start.started = [&](TFormMain &window) {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *about = qobject_cast<TFormAbout *>(top)) aboutBox = about->Image->Picture();
        QTimer::singleShot(0, &window, [&window] { window.close(); });
    };
    ScriptedPrompts prompts;
    EXPECT_EQ(RunDesk(std::move(start)), 0);
    EXPECT_TRUE(splashSeen);
    EXPECT_EQ(aboutBox, designProgram);
}

}  // namespace
}  // namespace tav::desk::testing
