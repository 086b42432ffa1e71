// The perspective mesh editor: the grid's rules (dividers, limits, node
// menu, perspective edit) and the form over it (opening, drags through the
// display mapping, zoom, accepting).
#include "platform/prompts.h"
#include "render/form_mesh.h"
#include "render/mesh_grid.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace tav {
namespace {

const QSize kPicture(81, 61);

TEST(MeshGridTest, DividersUpToTheLimitAndTheNodeMenu)
{
    MeshGrid grid;
    grid.Reset(kPicture);
    EXPECT_EQ(grid.ColumnLines, (std::vector<int>{0, 81}));
    EXPECT_EQ(grid.RowLines, (std::vector<int>{0, 61}));
    grid.BeginPerspectiveEdit();
    EXPECT_EQ(grid.EditedGrid, (std::vector<QPoint>{{0, 0}, {81, 0}, {0, 61}, {81, 61}}));

    // Outside the picture nothing is added; equal positions are kept twice.
    EXPECT_EQ(grid.AddColumnLine(-1, kPicture), LineDrop::Outside);
    EXPECT_EQ(grid.AddColumnLine(81, kPicture), LineDrop::Outside);
    EXPECT_EQ(grid.AddRowLine(60, kPicture), LineDrop::Added);
    EXPECT_EQ(grid.AddRowLine(60, kPicture), LineDrop::Added);
    EXPECT_EQ(grid.RowLines, (std::vector<int>{0, 60, 60, 61}));
    // Eighteen inner dividers fit, the nineteenth is refused.
    for (int i = 0; i < 18; ++i) EXPECT_EQ(grid.AddColumnLine(70 - i * 3, kPicture), LineDrop::Added);
    EXPECT_EQ(grid.AddColumnLine(5, kPicture), LineDrop::TooMany);
    EXPECT_EQ(grid.Columns(), kMaxMeshLines);
    EXPECT_TRUE(std::is_sorted(grid.ColumnLines.begin(), grid.ColumnLines.end()));
    EXPECT_EQ(grid.SourceGrid.size(), size_t(20 * 4));
    EXPECT_EQ(grid.SourceGrid[21], QPoint(grid.ColumnLines[1], 60));

    // Perspective edit: the counts differ, so the edited grid starts over.
    grid.BeginPerspectiveEdit();
    EXPECT_EQ(grid.EditedGrid, grid.SourceGrid);
    for (size_t i = 0; i < grid.EditedGrid.size(); ++i) grid.EditedGrid[i] += QPoint(int(i), 1);
    const std::vector<QPoint> moved = grid.EditedGrid;

    // Border rows and columns are never removed.
    grid.RemoveNodeLines(0, true, true);
    grid.RemoveNodeLines(19, true, false);
    EXPECT_EQ(grid.EditedGrid, moved);
    EXPECT_EQ(grid.Columns(), 20);
    EXPECT_EQ(grid.Rows(), 4);
    // "删除节点" on an inner node: its column and row go, the others keep their places.
    grid.RemoveNodeLines(20 + 3, true, true);
    EXPECT_EQ(grid.Columns(), 19);
    EXPECT_EQ(grid.Rows(), 3);
    ASSERT_EQ(grid.EditedGrid.size(), size_t(19 * 3));
    EXPECT_EQ(grid.EditedGrid[0], moved[0]);
    EXPECT_EQ(grid.EditedGrid[3], moved[4]);
    EXPECT_EQ(grid.EditedGrid[19], moved[40]);
    EXPECT_TRUE(grid.ReadyToAccept());
    EXPECT_EQ(grid.SourceGrid.size(), grid.EditedGrid.size());
}

TEST(MeshGridTest, DisplayMappingAndZoomStayAtOnePixelAtLeast)
{
    EXPECT_EQ(DisplayToPicturePoint(QPoint(10, 20), QSize(40, 30), QSize(80, 61)), QPoint(20, 40));
    EXPECT_EQ(PictureToDisplayPoint(QPoint(21, 41), QSize(40, 30), QSize(80, 61)), QPoint(10, 20));
    QSize shown = kPicture;
    for (int i = 0; i < 200; ++i) shown = ZoomedPictureSize(shown, kPicture, 0.9);
    EXPECT_EQ(shown.width(), 1);
    EXPECT_GE(shown.height(), 1);
    EXPECT_EQ(DisplayToPicturePoint(QPoint(1, 1), shown, kPicture), QPoint(81, 81));
    // Zooming in from there grows again.
    EXPECT_EQ(ZoomedPictureSize(shown, kPicture, 1.1).width(), 2);
    EXPECT_EQ(ZoomedPictureSize(QSize(100, 75), kPicture, 1.1), QSize(110, 82));
}

class MeshFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.MeshPicture = QImage(kPicture, QImage::Format_RGB32);
        form.MeshPicture.fill(Qt::gray);
        form.resize(400, 300);
    }
    // The panel point over a picture point.
    QPoint PanelPoint(QPoint picture) const { return form.PictureToDisplayPoint(picture) + form.ImageMat->pos(); }

    TFormMesh form;
    ScriptedPrompts prompts;
};

TEST_F(MeshFormTest, DividersDraggedFromTheFrameAndNodesDraggedInPerspectiveEdit)
{
    form.MeshLoaded = 0;
    form.show();
    EXPECT_TRUE(form.SButtonDevide->isChecked());
    EXPECT_EQ(form.ImageMat->size(), kPicture);
    EXPECT_EQ(form.grid.ColumnLines, (std::vector<int>{0, 81}));

    // A column divider dragged in from the left frame, dropped over picture x 30.
    const QPoint drop = PanelPoint(QPoint(30, 20));
    form.PanelImageMouseDown(Qt::LeftButton, QPoint(2, drop.y()));
    EXPECT_TRUE(form.DraggingColumnLine);
    EXPECT_FALSE(form.DraggingRowLine);
    form.PanelImageMouseMove(Qt::LeftButton, drop);
    form.PanelImageMouseUp(drop);
    EXPECT_EQ(form.grid.ColumnLines, (std::vector<int>{0, 30, 81}));
    EXPECT_FALSE(form.DraggingColumnLine);
    // A press and release on the picture itself adds nothing.
    form.PanelImageMouseDown(Qt::LeftButton, drop);
    form.ImageDrawMouseUp();
    form.PanelImageMouseUp(drop);
    EXPECT_EQ(form.grid.Columns(), 3);

    // Laying is refused outside perspective edit.
    form.BitBtnOkClick(form.BitBtnOk);
    EXPECT_EQ(prompts.Texts().value(0), kMeshEditFirst);

    form.SButtonEdit->click();
    EXPECT_FALSE(form.SButtonDevide->isChecked());
    EXPECT_TRUE(form.NodeHandles[5]->isVisible());
    EXPECT_FALSE(form.NodeHandles[6]->isVisible());
    // Node 2 (picture 81, 0) dragged by (-10, +6) display pixels.
    QLabel *node = form.NodeHandles[2];
    const QPoint centre = form.NodeCentre(2);
    form.node1MouseDown(node, Qt::LeftButton);
    form.node1MouseMove(node, Qt::LeftButton, QPoint(-10, 6));
    form.node1MouseUp();
    EXPECT_EQ(form.NodeCentre(2), centre + QPoint(-10, 6));
    EXPECT_EQ(form.grid.EditedGrid[2], QPoint(71, 6));
    EXPECT_EQ(form.grid.EditedGrid[0], QPoint(0, 0));

    // Zoom changes the display only.
    const MeshGrid before = form.grid;
    for (int i = 0; i < 100; ++i) form.BitBtnZoomOutClick();
    EXPECT_EQ(form.ImageMat->width(), 1);
    form.BitBtnZoomInClick();
    form.BitBtnZoomClick();
    EXPECT_EQ(form.ImageMat->size(), kPicture);
    EXPECT_EQ(form.grid.ColumnLines, before.ColumnLines);
    EXPECT_EQ(form.grid.EditedGrid, before.EditedGrid);

    // Back to subdivision, keeping the nodes; a new line resets them on return.
    prompts.answers.push_back(Answer::No);
    form.SButtonDevide->click();
    EXPECT_FALSE(form.NodeHandles[0]->isVisible());
    const QPoint row = PanelPoint(QPoint(10, 40));
    form.PanelImageMouseDown(Qt::LeftButton, QPoint(row.x(), 1));
    form.PanelImageMouseUp(row);
    EXPECT_EQ(form.grid.RowLines, (std::vector<int>{0, 40, 61}));
    form.SButtonEdit->click();
    EXPECT_EQ(form.grid.EditedGrid, form.grid.SourceGrid);

    form.BitBtnOkClick(form.BitBtnFast);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(form.FastLaying);
}

TEST_F(MeshFormTest, ALoadedMeshOpensInPerspectiveEditAndTheLimitIsShown)
{
    TavPolygonMesh mesh;
    mesh.columns = 2;
    mesh.rows = 2;
    mesh.source = {{0, 0}, {81, 0}, {0, 61}, {81, 61}};
    mesh.edited = {{3, 2}, {80, 0}, {0, 60}, {70, 50}};
    form.grid.Load(mesh);
    form.MeshLoaded = 1;
    form.show();
    EXPECT_TRUE(form.SButtonEdit->isChecked());
    EXPECT_EQ(form.grid.EditedGrid, mesh.edited);
    EXPECT_EQ(form.NodeCentre(3), PanelPoint(QPoint(70, 50)));

    prompts.answers.push_back(Answer::Yes);
    form.SButtonDevide->click();
    EXPECT_TRUE(form.grid.EditedGrid.empty());
    for (int i = 0; i < 18; ++i) form.grid.AddRowLine(i + 1, kPicture);
    const QPoint row = PanelPoint(QPoint(10, 40));
    form.PanelImageMouseDown(Qt::LeftButton, QPoint(row.x(), 1));
    form.PanelImageMouseUp(row);
    EXPECT_EQ(form.grid.Rows(), 20);
    EXPECT_EQ(prompts.Texts().last(), kTooManyRowLines + "20");
}

TEST_F(MeshFormTest, AMeshOpenedWithoutAPictureShowsNoneOfAnEarlierOne)
{
    form.MeshLoaded = 0;
    form.show();
    form.hide();
    ASSERT_TRUE(form.ImageMat->isVisibleTo(&form));

    // A region whose box is too large for a picture: its mesh opens without one.
    TavPolygonMesh mesh;
    mesh.columns = 2;
    mesh.rows = 2;
    mesh.source = {{0, 0}, {81, 0}, {0, 61}, {81, 61}};
    mesh.edited = mesh.source;
    form.grid.Load(mesh);
    form.MeshPicture = QImage();
    form.MeshLoaded = 1;
    form.show();
    EXPECT_FALSE(form.ImageMat->isVisibleTo(&form));
}

}  // namespace
}  // namespace tav
