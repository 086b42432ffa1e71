#pragma once
// What both main windows are made of besides their own controls: the scene
// they own and its one view, whose controls, state and handlers the form
// names as its own (the names of the forms' components and handlers). A main
// window derives from it after QMainWindow, hands it the settings of its view
// and has the handlers the view's events reach.
#include "platform/key_press_delivery.h"
#include "scene/scene.h"
#include "view/scene_view.h"

#include <QLoggingCategory>
#include <QSize>
#include <functional>
#include <vector>

namespace tav {

// The moments of a main window's start that the start-up benchmark waits
// for (the first paint, the advert page's request); silent unless the
// logging rules enable "tav.startup.info".
Q_DECLARE_LOGGING_CATEGORY(lcStartup)

class TFormEffect;

class SceneViewForm {
public:
    explicit SceneViewForm(SceneViewSettings settings);
    virtual ~SceneViewForm() = default;
    SceneViewForm(const SceneViewForm &) = delete;
    SceneViewForm &operator=(const SceneViewForm &) = delete;

    Scene &scene() { return scene_; }
    SceneView &view() { return view_; }

    // Runs the step once the window has been painted and what waits for that
    // paint (AfterFirstPaint) has been done; at once when it has.
    void RunAfterFirstPaint(std::function<void()> step);
    // The window opens at `size` with its frame, shrunk into the available
    // area of its screen and moved into it; once painted, when the window
    // manager has framed it, the frame is taken into account too.
    void OpenWithinScreen(QSize size);

protected:
    // Declared first: everything below refers into them.
    Scene scene_;
    SceneView view_;

    // The window's handlers of the view's events: its first showing and
    // resizes, a perspective handle released (k 0..7, inside it or not),
    // the move handle's drag, the region list's entry chosen (a click, or a
    // key moving it).
    virtual void FormShow() = 0;
    virtual void FormResize() = 0;
    virtual void node1MouseUp(int k, Qt::MouseButton button, bool inside) = 0;
    virtual void NodeMoveMouseMove(Qt::MouseButtons buttons, int x, int y) = 0;
    virtual void NodeMoveMouseUp() = 0;
    virtual void ListBoxPolyClick() = 0;
    // What the window's first paint does not wait for, run once it is shown.
    virtual void AfterFirstPaint() = 0;

    // The window's filter of the application's events asks this of every
    // event first: true for a key press going on from the control it reached
    // to that control's parents, which the window's keys leave alone, so
    // that one press acts once whatever control has the focus.
    bool FurtherKeyDelivery(QObject *watched, const QEvent &event) { return keyPresses_.Further(watched, event); }

public:
    // --- the view's controls ---------------------------------------------------------
    QFrame *&PanelBack = view_.PanelBack;
    QWidget *&PanelImage = view_.PanelImage;
    TImage *&Image2 = view_.Image2, *&Image3 = view_.Image3, *&Image1 = view_.Image1;
    QScrollBar *&ScrollBarX = view_.ScrollBarX, *&ScrollBarY = view_.ScrollBarY;
    QFrame *&node1 = view_.node1, *&node2 = view_.node2, *&node3 = view_.node3, *&node4 = view_.node4,
           *&node5 = view_.node5, *&node6 = view_.node6, *&node7 = view_.node7, *&node8 = view_.node8,
           *&NodeMove = view_.NodeMove;
    QWidget *&PanelBiaoqian = view_.PanelBiaoqian;
    TImage *&imgright = view_.imgright, *&imgleft = view_.imgleft;
    QListWidget *&ListBoxPoly = view_.ListBoxPoly;
    QLineEdit *&EditScaleZoom = view_.EditScaleZoom;
    QSlider *&TrackBarScale = view_.TrackBarScale;
    QLabel *&LabelPro = view_.LabelPro;
    QProgressBar *&ProgressBar1 = view_.ProgressBar1;
    QSlider *&TrackBarLight = view_.TrackBarLight, *&TrackBarReflect = view_.TrackBarReflect;
    QLineEdit *&EditLighten = view_.EditLighten, *&EditReflect = view_.EditReflect;
    QLabel *&LabelReflect = view_.LabelReflect;
    QPushButton *&BitBtnApply = view_.BitBtnApply;
    QToolButton *&SpeedButtonEffect = view_.SpeedButtonEffect;
    // The effect dialog, once the program made it; its reflection blur
    // reaches the renderer while it is shown.
    TFormEffect *FormEffect = nullptr;

    // --- the view's state -----------------------------------------------------------
    float &zoom = view_.zoom;
    QImage &scenePicture = view_.scenePicture;  // what the renderer paints, shown by Image2
    OutlineOverlay &outlineOverlay = view_.outlineOverlay;  // what Image1 shows
    OutlineOverlay &quadOverlay = view_.quadOverlay;        // what Image3 shows
    std::vector<QFrame *> &handles = view_.handles;         // node1..node8, NodeMove

    // --- the view's handlers ----------------------------------------------------------
    void TrackBarScaleChange() { view_.TrackBarScaleChange(); }
    void EditScaleZoomKeyPress(QChar &key) { view_.EditScaleZoomKeyPress(key); }
    void ScrollBarXScroll(int position) { view_.ScrollBarXScroll(position); }
    void ScrollBarYScroll(int position) { view_.ScrollBarYScroll(position); }
    void imgrightClick() { view_.imgrightClick(); }
    void imgleftClick() { view_.imgleftClick(); }
    // The centring rule of the picture panel in the working area.
    void CentrePanelImage() { view_.CentrePanelImage(); }
    // Width the right-hand panel takes; 0 while hidden.
    int RightPanelWidth() const { return view_.RightPanelWidth(); }
    QPoint HandleToImagePoint(int handle) const { return view_.HandleToImagePoint(handle); }
    QPoint ImageToPanelPoint(QPoint point) const { return view_.ImageToPanelPoint(point); }
    bool HandlesOutsideHorizontally() const { return view_.HandlesOutsideHorizontally(); }
    bool HandlesOutsideVertically() const { return view_.HandlesOutsideVertically(); }
    void DrawQuadOutline() { view_.DrawQuadOutline(); }
    // A perspective handle k (0..7 for node1..node8) moved with the pointer
    // inside it.
    void node1MouseMove(int k, Qt::MouseButtons held, Qt::KeyboardModifiers shift, QPoint pointer)
    {
        view_.HandleMoved(k, held, shift, pointer);
    }
    // The list box's focused entry (-1 for none), setting it without
    // changing which entries are selected, and every selected entry.
    int ItemIndex() const { return view_.ItemIndex(); }
    void SetItemIndex(int index) { view_.SetItemIndex(index); }
    std::vector<int> SelectedEntries() const { return view_.SelectedEntries(); }
    // List index of the topmost region under the picture point, -1 when none.
    int FindRegionAt(int x, int y, int &contour) { return view_.FindRegionAt(x, y, contour); }
    void ListBoxPolyDragDrop(int target) { view_.ListBoxPolyDragDrop(target); }
    void TrackBarLightChange(int position) { view_.TrackBarLightChange(position); }
    void EditLightenChange() { view_.EditLightenChange(); }
    RegionRenderer &Renderer() { return view_.Renderer(); }
    // Shows the renderer's scene picture in Image2.
    void ShowScenePicture() { view_.ShowScenePicture(); }
    // Renders the region again (or paints every region) and shows the scene picture.
    void RerenderRegion(const RegionPtr &region) { view_.RerenderRegion(region); }
    void RepaintAllRegions() { view_.RepaintAllRegions(); }

private:
    void FirstPainted();
    std::vector<std::function<void()>> afterFirstPaint_;
    bool firstPaintDone_ = false;
    QSize openSize_;
    KeyPressDelivery keyPresses_;

protected:
    void PrepareOverlay(OutlineOverlay &overlay, TImage *image) { view_.PrepareOverlay(overlay, image); }
    void ShowOverlay(OutlineOverlay &overlay, TImage *image) { view_.ShowOverlay(overlay, image); }
};

}  // namespace tav
