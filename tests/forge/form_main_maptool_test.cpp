// The main window's hand-over with the pattern generator: its commands, the
// product picture going in and the result coming back.
#include "forge_window_fixture.h"

#include "placement/form_maptool.h"
#include "platform/prompts.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace tav::testing {
namespace {

// Builds a TFormMaptool with the window as its parent and points the global FormMaptool at it, so
// the window's maptool commands work on a tool the tests can inspect from inside their scripted
// modal answers.
class MaptoolHandOverTest : public OpenWindowTest {
protected:
    void SetUp() override
    {
        OpenWindowTest::SetUp();
        tool = std::make_unique<TFormMaptool>(window.get());
        FormMaptool = tool.get();
    }
    void TearDown() override
    {
        // The tool is destroyed here, before the base teardown, so it goes while its parent window
        // still exists.
        tool.reset();
        OpenWindowTest::TearDown();
    }
    static QImage Tile(QColor colour)
    {
        // A 24 x 16 tile makes each change of shape visible: the rotation swaps it to 16 x 24 and
        // the copy command doubles its width to 48 x 16.
        QImage tile(24, 16, QImage::Format_RGB32);
        tile.fill(colour);
        return tile;
    }

    ScriptedPrompts prompts;
    std::unique_ptr<TFormMaptool> tool;
};

TEST_F(MaptoolHandOverTest, CommandsOfTheWindow)
{
    EXPECT_TRUE(window->ToolButtonMaptool->isEnabled());
    EXPECT_EQ(window->ToolButtonMaptool->text(), QStringLiteral("图案工具"));
    ASSERT_NE(window->N30, nullptr);
    EXPECT_EQ(window->N30->text(), QStringLiteral("图案生成器"));
    EXPECT_EQ(window->MenuTools->title(), QStringLiteral("工具"));
    QStringList menus;
    for (QAction *action : window->menuBar()->actions()) menus << action->text();
    EXPECT_LT(menus.indexOf(QStringLiteral("工具")), menus.indexOf(QStringLiteral("帮助")));

    // Triggering the menu entry opens the tool modally, which the scripted prompts record as one
    // "modal" entry carrying the dialog's object name.
    window->N30->trigger();
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].kind, QStringLiteral("modal"));
    EXPECT_EQ(prompts.records[0].text, QStringLiteral("FormMaptool"));
}

TEST_F(MaptoolHandOverTest, OkHandsThePictureToTheProductPanel)
{
    window->ImageParts->SetPicture(Tile(Qt::red));
    // Kind 1 beforehand, so the switch to 2 after OK can be seen.
    window->productKind = 1;
    window->OutlineColor = 0x0000FF;
    prompts.modals.push_back([&](QDialog &) {
        EXPECT_EQ(tool->Picture().pixel(0, 0), QColor(Qt::red).rgb());
        EXPECT_EQ(tool->outlineColor, 0x0000FFu);
        tool->SButtonRcopyClick();
        // 1 equals QDialog::Accepted, so the window takes the tool's doubled picture, 48 x 16,
        // back as the product picture.
        return 1;
    });
    window->ToolButtonMaptoolClick();
    EXPECT_EQ(window->ImageParts->Picture().size(), QSize(48, 16));
    EXPECT_EQ(window->productKind, 2);
    EXPECT_EQ(window->LabelHelp->text(), QStringLiteral("你可以拖拽产品图片到场景了"));
}

TEST_F(MaptoolHandOverTest, CancelChangesNothingAndTheToolKeepsItsPicture)
{
    window->ImageParts->SetPicture(Tile(Qt::blue));
    window->productKind = 1;
    const QString hint = window->LabelHelp->text();
    prompts.modals.push_back([&](QDialog &) {
        tool->SButtonRotClick();
        // 2 is not QDialog::Accepted, so the window treats it as a cancel; the rotation still
        // stays in the tool as one snapshot.
        return 2;
    });
    window->ToolButtonMaptoolClick();
    EXPECT_EQ(window->ImageParts->Picture().size(), QSize(24, 16));
    EXPECT_EQ(window->productKind, 1);
    EXPECT_EQ(window->LabelHelp->text(), hint);
    EXPECT_EQ(tool->Snapshots().Count(), 1);

    // Without a product picture the tool keeps its last picture and its undo steps.
    window->ImageParts->SetPicture(QImage());
    prompts.modals.push_back([&](QDialog &) {
        // The 16 x 24 picture is the tile as rotated by the previous call.
        EXPECT_EQ(tool->Picture().size(), QSize(16, 24));
        EXPECT_EQ(tool->Snapshots().Count(), 1);
        return 2;
    });
    window->ToolButtonMaptoolClick();
}

TEST_F(MaptoolHandOverTest, OkWithoutAnyPictureEmptiesTheProductPicture)
{
    window->ImageParts->SetPicture(QImage());
    // Accepting with no picture on either side empties the product picture, yet still sets the
    // product kind to 2.
    prompts.modals.push_back([&](QDialog &) { return 1; });
    window->ToolButtonMaptoolClick();
    EXPECT_TRUE(window->ImageParts->Picture().isNull());
    EXPECT_EQ(window->productKind, 2);
}

}  // namespace
}  // namespace tav::testing
