#pragma once
// The perspective mesh editor "透视网格设置": in "网格细分" the author drags
// divider lines in from the working area's frame, in "透视编辑" each grid
// node is a handle dragged to where that point of the material belongs;
// "精细铺" and "快速铺" accept. Made once and reused: the caller loads a
// region's mesh (or leaves the grid to be reset) and the picture under its
// outline box before each showing, and reads the grids back on OK. The grid
// itself is MeshGrid; this form only shows it.
#include "render/mesh_grid.h"

#include <QDialog>
#include <QImage>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QToolButton;
class QWidget;

namespace tav {

class MeshOverlay;

inline const QString kMeshHintDivide = QStringLiteral("操作提示：在窗口左边和上边拖拽分隔线");
inline const QString kMeshHintEdit = QStringLiteral("操作提示：拖拽网格节点设置透视变换");
inline const QString kMeshDataWrong = QStringLiteral("数据有误");
inline const QString kMeshEditFirst = QStringLiteral("请先进行透视编辑");
inline const QString kMeshClearQuestion = QStringLiteral("是否清除所有透视设置?");

class TFormMesh : public QDialog {
    Q_OBJECT
public:
    explicit TFormMesh(QWidget *parent = nullptr);
    ~TFormMesh() override;

    static constexpr int kNodeCount = kMaxMeshLines * kMaxMeshLines;
    static constexpr int kNodeSize = 10;

    // --- state -------------------------------------------------------------
    bool DraggingRowLine = false;
    bool DraggingColumnLine = false;
    bool DraggingNode = false;
    MeshGrid grid;
    std::vector<QLabel *> NodeHandles;
    QImage MeshPicture;
    QLabel *MenuNode = nullptr;
    uint32_t MeshLoaded = 0;
    bool FastLaying = false;

    // --- components ----------------------------------------------------------
    QWidget *PanelImage = nullptr;
    QLabel *ImageMat = nullptr;
    MeshOverlay *ImageGrid = nullptr, *ImageDraw = nullptr;
    QWidget *PanelBar = nullptr;
    QToolButton *SButtonDevide = nullptr, *SButtonEdit = nullptr;
    QPushButton *BitBtnZoomOut = nullptr, *BitBtnZoomIn = nullptr, *BitBtnZoom = nullptr, *BitBtnOk = nullptr,
                *BitBtnFast = nullptr;
    QStatusBar *StatusBarImg = nullptr;
    QLabel *StatusPanels[3] = {};
    QMenu *PopupMenu1 = nullptr;
    QAction *NDelNode = nullptr, *NDelLineX = nullptr, *NDelLineY = nullptr;

    // --- handlers (points in the coordinates of the control named) -----------
    void FormShow();
    void ImageDrawMouseUp();
    void PanelImageMouseDown(Qt::MouseButton button, QPoint at);
    void PanelImageMouseMove(Qt::MouseButtons held, QPoint at);
    void PanelImageMouseUp(QPoint at);
    void PanelBarMouseMove(Qt::MouseButtons held, QPoint at);
    void SButtonDevideClick();
    void SButtonEditClick();
    void node1MouseDown(QWidget *node, Qt::MouseButton button);
    void node1MouseMove(QWidget *node, Qt::MouseButtons held, QPoint at);
    void node1MouseUp();
    void NDelNodeClick();
    void NDelLineXClick();
    void NDelLineYClick();
    void BitBtnZoomOutClick();
    void BitBtnZoomInClick();
    void BitBtnZoomClick();
    void BitBtnOkClick(QObject *sender);

    // --- operations ---------------------------------------------------------
    // The shown picture's size, and points between its pixels and the mesh picture's.
    QSize ShownSize() const;
    QPoint DisplayToPicturePoint(QPoint p) const;
    QPoint PictureToDisplayPoint(QPoint p) const;
    void DrawDividerLines();
    void PlaceMeshNodes(bool place);
    void RebuildSourceGrid() { grid.RebuildSourceGrid(); }
    void ResetMeshGrid();
    int IndexOfNode(const QObject *control) const;
    void ShowMeshHint(const QString &text);
    // The node's centre in PanelImage's coordinates.
    QPoint NodeCentre(int node) const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowPictureAt(QSize size);
    void CentreImageMat();
    void Zoomed(QSize size);
    void RemoveLines(bool row, bool column);
    void DropLine(bool row, QPoint at);
};

}  // namespace tav
