// Undo, the region list's commands and the window's keys on a shown window.
#include "forge_window_fixture.h"

#include "platform/input_state.h"
#include "platform/prompts.h"
#include "render/form_input.h"
#include "render/material_laying.h"
#include "render/region_transforms.h"
#include "scene/bitmap_ops.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <cstdlib>

namespace tav::testing {
namespace {

class ListWindowTest : public EditingWindowTest {
protected:
    void SetUp() override
    {
        EditingWindowTest::SetUp();
        QImage photo(240, 180, QImage::Format_RGB32);
        photo.fill(QColor(90, 100, 110));
        UsePhoto(photo);
    }
    RegionPtr Add(const QString &name, uint8_t kind = kPlainRegion, QRect box = QRect(20, 20, 60, 40))
    {
        RegionPtr r = NewRegion();
        r->SetSingleContour({box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()});
        r->kind = kind;
        r->name = name;
        ResetQuadToBounds(*r);
        r->texture = CropBitmap(window->scene().background, box.x(), box.y(), box.width(), box.height());
        r->cached = r->texture;
        window->scene().AppendRegion(r, name);
        return r;
    }
    void Select(std::initializer_list<int> rows)
    {
        window->ListBoxPoly->clearSelection();
        for (const int row : rows) window->ListBoxPoly->item(row)->setSelected(true);
        window->SetItemIndex(*std::prev(rows.end()));
        window->ListBoxPolyClick();
    }
    QStringList Entries() const
    {
        QStringList texts;
        for (int i = 0; i < window->ListBoxPoly->count(); ++i) texts << window->ListBoxPoly->item(i)->text();
        return texts;
    }

    ScriptedPrompts prompts;
    FakeInputState input;
};

TEST_F(ListWindowTest, CtrlZUndoesOncePerControlPress)
{
    const RegionPtr a = Add("a");
    for (int i = 0; i < 2; ++i) {
        window->scene().undoStack.push_back(TextureUndoStep(a));
        a->texture.fill(Qt::red);
    }
    input.controlDown = true;
    input.controlPressed = true;
    QTest::keyClick(window->ListBoxPoly, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(window->ListBoxPoly, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->scene().undoStack.size(), 1u);
    input.controlPressed = true;
    QTest::keyClick(window->ListBoxPoly, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(window->scene().undoStack.empty());
}

// The window sees its keys before the focused control, whichever it is:
// Ctrl+Z undoes and Esc takes back the last outline point from the name box
// and the number boxes as from the list.
TEST_F(ListWindowTest, CtrlZAndEscReachTheWindowFromEveryBox)
{
    const RegionPtr a = Add("a");
    QWidget *const controls[] = {window->ListBoxPoly, window->EditEditName, window->EditLighten,
                                 window->EditReflect, window->EditBlur,     window->EditPartsWidth,
                                 window->EditScaleZoom};
    for (QWidget *control : controls) {
        SCOPED_TRACE(control->objectName().toStdString() + " " + control->metaObject()->className());
        window->scene().undoStack.clear();
        window->scene().undoStack.push_back(TextureUndoStep(a));
        window->BitBtnClearClick();
        window->SpeedButtonStart->click();
        for (const QPoint p : {QPoint(10, 10), QPoint(50, 10), QPoint(50, 50)})
            QTest::mouseClick(window->Image1, Qt::LeftButton, {}, p);
        ASSERT_EQ(window->edit.EditPoints.size(), 3u);
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus());
        input.focused = {control};
        input.controlDown = true;
        input.controlPressed = true;
        QTest::keyClick(control, Qt::Key_Z, Qt::ControlModifier);
        input.controlDown = false;
        EXPECT_TRUE(window->scene().undoStack.empty());
        QTest::keyClick(control, Qt::Key_Escape);
        EXPECT_EQ(window->edit.EditPoints.size(), 2u);
    }
}

// The real keyboard state, as the program runs: the window watches for Control
// from the start, so the first Ctrl+Z of a run already undoes. Run in a process
// of its own, where no earlier test has asked about the keyboard yet.
class FirstControlPressTest : public EditingWindowTest {};

TEST_F(FirstControlPressTest, TheFirstControlPressOfARunIsSeen)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
            QCoreApplication::sendEvent(window->ListBoxPoly, &press);
            std::_Exit(inputState().ControlPressedSinceLastAsked() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ListWindowTest, DeleteAsksAndUndoSelectsWhatCameBack)
{
    Add("a");
    Add("b", kPlainRegion, QRect(100, 100, 30, 30));
    Add("c");
    window->NDeleteClick();
    EXPECT_EQ(prompts.Texts().last(), QStringLiteral("请先选择区域。"));
    Select({1});
    window->NDeleteClick();  // the question answered No
    EXPECT_EQ(window->scene().RegionCount(), 3);
    prompts.answers.push_back(Answer::Yes);
    window->NDeleteClick();
    EXPECT_EQ(Entries(), (QStringList{"a", "c"}));
    EXPECT_TRUE(window->scene().CurrentRegion.expired());
    EXPECT_FALSE(window->node1->isVisible());
    window->UndoLastStep();
    EXPECT_EQ(Entries(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(window->scene().CurrentRegion.lock(), window->scene().RegionAt(1));
    EXPECT_TRUE(window->ListBoxPoly->item(1)->isSelected());
    // "删除模型" of the scene's menu is the same command.
    prompts.answers.push_back(Answer::Yes);
    window->NDeleteModel->trigger();
    EXPECT_EQ(Entries(), (QStringList{"a", "c"}));
}

TEST_F(ListWindowTest, RenameGroupAndDrawingOrder)
{
    Add("a");
    Add("b");
    Add("c");
    Select({0, 2});
    prompts.modals.push_back([](QDialog &dialog) {
        static_cast<TFormInput &>(dialog).EditInput->setText(QStringLiteral("G"));
        return int(QDialog::Accepted);
    });
    window->NLinkGroupClick();
    EXPECT_EQ(Entries(), (QStringList{"[G]a", "b", "[G]c"}));
    // The list's context menu holds the commands under their own captions.
    QStringList popup;
    for (const QAction *action : window->PopupMenuList->actions()) popup << action->text();
    for (const char *caption : {"清除背景", "删除", "合并", "连结成组", "解散组"})
        EXPECT_TRUE(popup.contains(QString::fromUtf8(caption))) << caption;
    window->Nmgroup->trigger();
    EXPECT_EQ(prompts.Texts().last(), QStringLiteral("选择集中有区域已是组成员,请先解组再操作。"));

    Select({2});
    EXPECT_EQ(window->ListBoxPoly->selectedItems().size(), 2);  // the group comes along
    window->EditEditName->setText(QStringLiteral("N"));
    QTest::keyClick(window->EditEditName, Qt::Key_Return);
    EXPECT_EQ(Entries(), (QStringList{"[G]a", "b", "[G]N"}));
    window->EditEditName->clear();
    window->N2Click();
    EXPECT_EQ(prompts.Texts().last(), QStringLiteral("名称不能为空。"));
    window->NUngroupClick();
    EXPECT_EQ(prompts.Texts().last(), QStringLiteral("组：G 已被解除。"));
    EXPECT_EQ(Entries(), (QStringList{"a", "b", "N"}));

    Select({0});
    window->ListBoxPolyDragDrop(2);
    EXPECT_EQ(Entries(), (QStringList{"b", "N", "a"}));
    EXPECT_EQ(window->ItemIndex(), 2);

    Select({0, 1});
    prompts.answers.push_back(Answer::Yes);
    window->NMergeClick();
    EXPECT_EQ(Entries(), (QStringList{"a", "N"}));
    EXPECT_EQ(window->LabelHelp->text(), QStringLiteral("提示：请重新设置合并区域的透视和贴图"));

    // A Ctrl-click that deselects an entry leaves the focus on it: the merge
    // takes the selected entries only, named after the first of them.
    Add("c");
    Select({1, 2});
    window->ListBoxPoly->item(0)->setSelected(false);
    window->SetItemIndex(0);
    prompts.answers.push_back(Answer::Yes);
    window->NMergeClick();
    EXPECT_EQ(Entries(), (QStringList{"a", "N"}));
    EXPECT_EQ(window->scene().RegionAt(1)->contourCount, 3);  // N held two
}

TEST_F(ListWindowTest, EscAndArrowKeys)
{
    // Esc takes back the last outline point, and a closed contour's end with it.
    window->SpeedButtonStart->click();
    for (const QPoint p : {QPoint(10, 10), QPoint(50, 10), QPoint(50, 50)})
        QTest::mouseClick(window->Image1, Qt::LeftButton, {}, p);
    QTest::keyClick(window->Image1, Qt::Key_Escape);
    EXPECT_EQ(window->edit.EditPoints.size(), 2u);
    window->BitBtnClearClick();
    QTest::keyClick(window->Image1, Qt::Key_Escape);
    EXPECT_TRUE(window->edit.EditPoints.empty());

    // A model moves one picture pixel per press, at any zoom.
    const RegionPtr model = Add("m", kModelRegion);
    window->TrackBarScale->setValue(200);
    Select({0});
    QTest::keyClick(window->ListBoxPoly, Qt::Key_Right);
    QTest::keyClick(window->ListBoxPoly, Qt::Key_Down);
    EXPECT_EQ(model->offsetX, 1);
    EXPECT_EQ(model->offsetY, 1);
    EXPECT_TRUE(window->scene().undoStack.empty());
    EXPECT_TRUE(window->ListBoxPoly->item(0)->isSelected());

    // A vertex moves one view pixel: half a picture pixel at zoom 2.
    const RegionPtr plain = Add("p", kPlainRegion, QRect(100, 100, 40, 40));
    Select({1});
    ASSERT_EQ(window->edit.CurrentVertex, 0);
    QTest::keyClick(window->ListBoxPoly, Qt::Key_Right);
    EXPECT_EQ(plain->points[0], QPoint(100, 100));  // 201 / 2, truncated
    QTest::keyClick(window->ListBoxPoly, Qt::Key_Right);
    EXPECT_EQ(plain->points[0], QPoint(101, 100));
    EXPECT_EQ(window->edit.EditPoints[0], QPoint(101, 100));

    // R goes into the name box while it has the focus.
    input.focused << window->EditEditName;
    window->EditEditName->setFocus();
    window->EditEditName->clear();
    QTest::keyClick(window->EditEditName, Qt::Key_R);
    EXPECT_EQ(window->EditEditName->text(), QStringLiteral("r"));
}

}  // namespace
}  // namespace tav::testing
