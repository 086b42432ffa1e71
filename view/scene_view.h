#pragma once
// The scene view under both main windows: the picture area (PanelImage in
// PanelBack holding the scene Image2, the quad overlay Image3 and the outline
// overlay Image1, which takes the mouse), its scroll bars and the nine
// handles, the tab of the right-hand panel, the zoom bar and box, the region
// list that mirrors the scene, the progress caption and bar, the selected
// region's brightness and reflection, the laying buttons, and the one region
// renderer that paints the scene picture. A window owns one view, lays
// its controls out and names them as its own; where the two windows behave
// differently, that is a setting of the view, and what a window does after a
// change of the view is one of its hooks.
#include "render/outline_overlay.h"
#include "render/renderer.h"
#include "render/render_view.h"
#include "scene/region.h"
#include "scene/view_zoom.h"
#include "view/form_widgets.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>
#include <vector>

namespace tav {

class Scene;
class SceneView;
class TImage;

// What the side handles node7 and node8 of a picture model do.
enum class PictureSideHandles {
    // Only its angle buttons: a press does not drag them; a click turns it.
    AngleButtons,
    // A drag moves the side, as the other handles do; a click (pressed and
    // released without a drag) turns it.
    DragOrTurn,
};

struct SceneViewSettings {
    // The zoom bar's range and the right-hand panel's width while shown.
    ViewLayout layout;
    // The renderer's steps of the program.
    RenderSettings rendering;
    // Pixels of PanelImage's bevel around its three pictures.
    int pictureBevel = 0;
    // A zoom above 100 % shows both scroll bars.
    bool zoomShowsScrollBars = false;
    // A progress caption is painted at once.
    bool progressCaptionRepaints = false;
    PictureSideHandles pictureSideHandles = PictureSideHandles::AngleButtons;
};

// What a window does when the view changes; each may be empty.
struct SceneViewHooks {
    // The window shown for the first time: the working area has its size.
    std::function<void()> firstShown;
    // Once the window's first paint has been shown (run from the event loop
    // after that paint, so the children painted in the same pass are shown
    // too).
    std::function<void()> firstPainted;
    // After a key of the region list moved its current entry: the window
    // selects that entry as a click on it does.
    std::function<void()> entryKeyed;
    // After the zoom bar changed the zoom.
    std::function<void()> zoomChanged;
    // After a typed zoom has been applied and handed to the bar.
    std::function<void()> zoomTyped;
    // Draws the outline of a selected region again.
    std::function<void(const TavPolygon &region)> outlineRegion;
    // After the picture scrolled while the handles are shown.
    std::function<void()> scrolled;
    // After the working area was laid out for a new size.
    std::function<void()> resized;
    // The effect dialog's reflection blur while it is shown.
    std::function<int()> reflectionBlur;
    // A release on a perspective handle (k 0..7 for node1..node8), inside
    // it or not; the mouse events of the move handle.
    std::function<void(int k, Qt::MouseButton button, bool inside)> handleReleased;
    std::function<void(Qt::MouseButtons held, int x, int y)> moveHandleMoved;
    std::function<void()> moveHandleReleased;
};

class SceneViewForm;

// The renderer's view of a scene view: its scene picture, LabelPro and
// ProgressBar1.
class SceneRenderView : public RenderView {
public:
    explicit SceneRenderView(SceneView &view) : view_(view) {}
    explicit SceneRenderView(SceneViewForm &window);
    QImage &ScenePicture() override;
    void SetProgressCaption(const QString &caption) override;
    void SetProgressPosition(int position) override;
    int ReflectionBlur() const override;

private:
    SceneView &view_;
};

class SceneView : public QObject {
    Q_OBJECT
public:
    SceneView(Scene &scene, SceneViewSettings settings);
    ~SceneView() override;

    // The controls, each made where the window's layout wants it (the order
    // they are made in is their focus order): the picture area with its
    // scroll bars, handles and the right panel's tab in the working area;
    // the region list, which then mirrors the scene; the zoom box and bar;
    // the progress caption and bar; the brightness bar and box; the
    // reflection caption, bar and box.
    void BuildPictureArea(QWidget *workingArea);
    void MakeRegionList(QWidget *parent);
    void MakeZoomControls(QWidget *parent);
    void MakeProgress(QWidget *parent);
    void MakeBrightness(QWidget *parent);
    void MakeReflection(QWidget *parent);
    // The laying buttons "开始铺贴" and "特效", off until a region is chosen.
    void MakeLayingButtons(QWidget *parent);

    const SceneViewSettings &Settings() const { return settings_; }
    SceneViewHooks hooks;

    // --- the working area ---------------------------------------------------------
    // The right-hand panel, a child of clientArea: laid out at the right
    // edge, the tab just left of it, the picture area in the rest.
    void SetRightPanel(QWidget *panel);
    QWidget *RightPanel() const { return rightPanel_; }
    void LayOutClientArea();
    // Width the right-hand panel takes; 0 while hidden.
    int RightPanelWidth() const { return rightPanelWidth_; }
    // The centring rule of the picture panel in the working area.
    void CentrePanelImage();
    // The tab of the right-hand panel: hides and shows it again.
    void imgrightClick();
    void imgleftClick();

    // --- zoom and scrolling -------------------------------------------------------
    void TrackBarScaleChange();
    void EditScaleZoomKeyPress(QChar &key);
    // The picture panel sized for the photo at the zoom, and Image2's zoom.
    void SetPanelSizeForZoom();
    void ScrollBarXScroll(int position);
    void ScrollBarYScroll(int position);

    // --- overlays -------------------------------------------------------------------
    // Before drawing: the overlay of the image's size, shown by the image.
    void PrepareOverlay(OutlineOverlay &overlay, TImage *image);
    // After drawing: the area changed repainted.
    void ShowOverlay(OutlineOverlay &overlay, TImage *image);
    // Everything drawn on the overlay taken away.
    void ClearOverlay(OutlineOverlay &overlay, TImage *image);

    // --- handles --------------------------------------------------------------------
    // The region at the item index, null without one.
    RegionPtr ItemRegion() const;
    // The region the handles act on: the entry at the item index, or its
    // composite parent; null without one.
    RegionPtr HandledRegion() const;
    // A handle's top-left corner (0..8 in the handle list) as a view point,
    // and a view point in PanelBack's coordinates.
    QPoint HandleToImagePoint(int handle) const;
    QPoint ImageToPanelPoint(QPoint view) const;
    bool HandlesOutsideHorizontally() const;
    bool HandlesOutsideVertically() const;
    // node1..node8 over the region's quad and the move handle between the
    // top and bottom ones, all shown; the quad drawn unless told not to.
    void PlaceHandles(const TavPolygon &region, bool draw);
    // Shown handles put where the handled region is drawn now, after the
    // picture moved or was zoomed under them without a new selection; the
    // quad drawn again when told (a new zoom).
    void HandlesFollowPicture(bool draw);
    // The quad through the corner handles on Image3.
    void DrawQuadOutline();
    // One drag step of handle k by the pointer inside it: the handles move,
    // the region's quad follows them (with entries in the list), the picture
    // follows a handle dragged out of view one pixel a step, and the quad is
    // drawn again.
    void DragHandle(int k, Qt::KeyboardModifiers shift, QPoint pointer, const RegionPtr &region);
    // The mouse on handle k (0..7): a press starts a drag, unless the handle
    // is a side handle of the current picture model that is only its angle
    // buttons; a move with the left button held is a drag step of the
    // handled region; a release ends the drag and says what turn of a
    // picture model it clicked (-1 node7, +1 node8, 0 none: a click is the
    // left button released inside the handle without a drag since its press).
    void HandlePressed(int k);
    void HandleMoved(int k, Qt::MouseButtons held, Qt::KeyboardModifiers shift, QPoint pointer);
    int HandleReleased(int k, Qt::MouseButton button, bool inside);
    bool HandleDragging() const { return dragging_; }
    // After the handles were released: a model is rendered again and its
    // outline drawn; a picture model takes its quad as its offset and scale
    // and is rendered again.
    void RenderAfterHandles(const RegionPtr &region);

    // --- the region list ------------------------------------------------------------
    // A key of the list (an arrow, Home, End, the page keys) moves its
    // current entry as the list's own; that selects the entry as a click
    // does (hooks.entryKeyed), so the entry, the outline and the side panel
    // name one region.
    //
    // The list box's focused entry (-1 for none), and setting it without
    // changing which entries are selected.
    int ItemIndex() const;
    void SetItemIndex(int index);
    std::vector<int> SelectedEntries() const;
    // A selection gives the list the focus (so that the side panel's values
    // set next are not taken as the user's), when the list is shown; the
    // focus the window had goes. The entry and the rows the click chose stay.
    void FocusRegionList(bool listShown);
    // The entry of the region selected, when it is listed.
    void SelectEntry(const RegionPtr &region);
    // What a selection takes along in the list: the members of the group of
    // the entry `groupOf`, the composite relatives of the clicked region and
    // the clicked region itself, which becomes the item index.
    void SelectRelatives(int groupOf, int clicked);
    // A click at the view point chooses the topmost region under it (the
    // part of a composite whose contour it hit): the list's selection goes
    // unless Control is held, the entry becomes the item index and selected,
    // and the region current. The index, -1 for none.
    int ChooseRegionAt(QPoint view, Qt::KeyboardModifiers shift);
    // List index of the topmost region under the picture point, -1 when none.
    int FindRegionAt(int x, int y, int &contour);
    // An entry dragged onto another: the drawing order changes, the entry
    // stays selected and the scene is painted again.
    void ListBoxPolyDragDrop(int target);

    // --- rendering --------------------------------------------------------------------
    RegionRenderer &Renderer();
    // Shows the renderer's scene picture in Image2.
    void ShowScenePicture();
    // Renders the region again (or paints every region, or renders every
    // one) and shows the scene picture.
    void RerenderRegion(const RegionPtr &region);
    void RepaintAllRegions();
    void RenderAllRegions();

    // --- the user's values of the region at the item index ------------------------------
    // Brightness: a part's composite is composed again, and what changed is
    // rendered again.
    void TrackBarLightChange(int position);
    // Reflection (a model's transparency).
    void TrackBarReflectChange(int position);
    // The brightness typed into its box acts as the bar moved by the user.
    void EditLightenChange();

    // --- controls ---------------------------------------------------------------------
    QWidget *clientArea = nullptr;
    QFrame *PanelBack = nullptr;
    QWidget *PanelImage = nullptr;
    TImage *Image2 = nullptr, *Image3 = nullptr, *Image1 = nullptr;
    QScrollBar *ScrollBarX = nullptr, *ScrollBarY = nullptr;
    QFrame *node1 = nullptr, *node2 = nullptr, *node3 = nullptr, *node4 = nullptr, *node5 = nullptr,
           *node6 = nullptr, *node7 = nullptr, *node8 = nullptr, *NodeMove = nullptr;
    std::vector<QFrame *> handles;  // node1..node8, NodeMove
    QWidget *PanelBiaoqian = nullptr;
    TImage *imgright = nullptr, *imgleft = nullptr;
    QListWidget *ListBoxPoly = nullptr;
    QLineEdit *EditScaleZoom = nullptr;
    QSlider *TrackBarScale = nullptr;
    QLabel *LabelPro = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QSlider *TrackBarLight = nullptr, *TrackBarReflect = nullptr;
    QLineEdit *EditLighten = nullptr, *EditReflect = nullptr;
    QLabel *LabelReflect = nullptr;
    QPushButton *BitBtnApply = nullptr;
    QToolButton *SpeedButtonEffect = nullptr;

    // --- state ------------------------------------------------------------------------
    float zoom = 1.0f;
    QImage scenePicture;            // what the renderer paints, shown by Image2
    OutlineOverlay outlineOverlay;  // what Image1 shows
    OutlineOverlay quadOverlay;     // what Image3 shows

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void MirrorScene();
    bool ListEvent(QObject *watched, QEvent *event);
    bool HandleEvent(QObject *watched, QEvent *event);

    Scene &scene_;
    SceneViewSettings settings_;
    // Whether the handle pressed last drags, and has been dragged.
    bool dragging_ = false;
    bool dragged_ = false;
    QWidget *rightPanel_ = nullptr;
    bool shown_ = false;
    bool painted_ = false;
    int rightPanelWidth_ = 0;
    std::unique_ptr<SceneRenderView> renderView_;
    std::unique_ptr<RegionRenderer> renderer_;
};

// The character a key press types, as the handlers of number boxes see it:
// Enter as '\r', Backspace as 8; null for keys without a character.
QChar TypedChar(const QKeyEvent &key);

}  // namespace tav
