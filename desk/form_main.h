#pragma once
// The main window of tavdesk, the design program: the top bar with the
// command buttons and the advert banner, the picture area of three stacked
// pictures, the right-hand panel with the region list and the product panel,
// and the bottom bar with progress, hint and zoom. It owns the scene.
#include "render/model_editing.h"
#include "render/product_panel.h"
#include "view/scene_view_form.h"

#include <QImage>
#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace tav {

class ProductPanel;
class RegionRenderer;
class TCppWebBrowser;
class TFormEffect;
class TFormLight;
class TFormShadow;
class TImage;
class TileLayingListener;
struct ChosenProduct;
struct SizeMm;

namespace desk {

inline const QString kApplicationTitle = QStringLiteral("映川家居雅筑2D D2013专业版");
inline const QString kStartTitle = QStringLiteral("映川家居雅筑 配色选材软件2013");
inline const QString kCloseQuestion = QStringLiteral("退出软件前你要保存方案吗 ?");
inline const QString kExitQuestion = QStringLiteral("是否退出软件?");
inline const QString kToolMissing = QStringLiteral("找不到模板工具程序tavforge.exe,请确认是否正确安装软件。");
inline const QString kNoRegions = QStringLiteral("当前没有区域数据。");
inline const QString kDeleteQuestion = QStringLiteral("确实要删除选中内容?");
inline const QString kHandOverDocument = QStringLiteral("\\temp\\temp.tav");
inline const QString kStartDocument = QStringLiteral("\\start\\start.tav");
inline const QString kSampleSeller = QStringLiteral("映川家居");
inline const QString kSampleProductInfo =
    QStringLiteral("PartsName=布艺&PartsNumber=RY-043&PartsSpecs=600*600&PartsPrice=100.00&SalesName=") +
    kSampleSeller;
inline const QString kHintModelSelected = QStringLiteral(
    "你可以拖动物体中心按钮，对模型移动！拖拽四个角点或中点可以改变物体透视，shift按下时保持水平或垂直。");
inline const QString kHintRegionSelected = QStringLiteral("请点击选择产品！或者点击开始铺贴！");
inline const QString kHintPictureModel = QStringLiteral("旋转模型角度请按快捷键R,或点击左右按钮");
// The selection outline: yellow, as 0x00BBGGRR.
inline constexpr uint32_t kOverlayPenColour = 0x00FFFF;

// Merges the update packages into the product database (the catalogue's
// merge; tests hand in one that records).
using PackageMerge = std::function<void()>;

// The scene view of the design program: its zoom bar's range and panel
// width, its renderer's steps, the bevel of its picture panel.
SceneViewSettings DeskViewSettings();

class TFormMain : public QMainWindow, public SceneViewForm {
    Q_OBJECT
public:
    struct Options {
        bool advertBrowser = true;         // tests leave the advert page out
        QSize designPicture{800, 600};     // Image2's picture at design time
        // Without one the packages stay where they are, to be merged by a
        // build that can.
        PackageMerge mergeUpdatePackages;
    };
    explicit TFormMain(Options options, QWidget *parent = nullptr);
    ~TFormMain() override;

    // False when the imaging library did not bind: the program ends unused.
    bool LibraryBound() const { return libraryBound_; }

    // --- the window's life (form_main.cpp) --------------------------------------
    void FormCreate();
    void FormShow() override;
    // True when the window may close.
    bool FormCloseQuery();
    void FormResize() override;
    void TimerShowWebTimer();
    void SpeedButtonLocalTempClick();
    void SpeedButtonClearClick();
    void SpeedButtonVedioClick();
    void N1Click();
    void N2Click();
    void NEditPolyClick();
    // The open command ("打开方案").
    void SpeedButtonOpenFileClick();
    // The save command; true when a scheme was written.
    bool SpeedButtonSaveFileClick();
    // The scene replaced by the document, rendered and shown at zoom 1.
    bool LoadSchemeDocument(const QString &path);
    bool SaveSchemeDocument(const QString &path);
    // The picture panel at the photo's size for zoom 1, centred; the bar at 100.
    void ShowAtZoomOne();

    // --- selection and overlays (form_main_selection.cpp) ------------------------
    void ClearSelection();
    void ClearListSelection();
    void DrawSelectionOverlay(TavPolygon r);
    void DrawModelOverlay(const TavPolygon &member);
    void ListBoxPolyClick() override;
    void Image1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

    // --- model handles (form_main_handles.cpp) ------------------------------------
    // The model the handles belong to: the entry's region, or its parent.
    RegionPtr HandledModel() const { return view_.HandledRegion(); }
    // The nine handles around the model; the quad lines redrawn unless told
    // not to (scrolling).
    void PlaceModelHandles(bool drawQuad = true);
    // A perspective handle k (0..7 for node1..node8) released, inside it
    // unless told.
    void node1MouseUp(int k, Qt::MouseButton button, bool inside = true) override;
    void ResetModelQuad();

    // --- model editing (form_main_models.cpp) ---------------------------------------
    // Appends a model file's regions (a composite sized by its largest
    // member); the number appended, 0 for a missing or bad file.
    int InsertModelFile(const QString &path);
    void node7Click();
    void node8Click();
    // The move handle; the mouse position relative to it.
    void NodeMoveMouseMove(Qt::MouseButtons buttons, int x, int y) override;
    void NodeMoveMouseUp() override;
    void NResetModelClick() { ResetModelQuad(); }
    void NMirrorXClick();
    void NMirrorYClick();
    void NCopyModelClick();
    void PopupMenuModelPopup();
    void NSetShadowClick();
    void NLightSetClick();
    ModelDrag modelDrag;
    TFormShadow *FormShadow = nullptr;
    TFormLight *FormLight = nullptr;

    // --- the view (form_main_view.cpp) -----------------------------------------------
    void CheckBoxHelpClick();

    // --- the region list (form_main_list.cpp) ---------------------------------------
    void UndoLastStep();
    void NDeleteModelClick();
    // True when the key was consumed.
    bool FormShortCut(int key, Qt::KeyboardModifiers modifiers);

    // --- the side panel's values (form_main_side_panel.cpp) ---------------------------
    void EditReflectChange();
    void TrackBarReflectChange();

    // --- state ---------------------------------------------------------------------
    QImage whiteOverlay;   // the white picture Image1 and Image3 start with
    int32_t colourTolerance = 10;
    int productKind = 2;
    QString productInfo = kSampleProductInfo;
    QString advertPage;
    QString videoPage;
    // The menu a right click on the picture opens: the one the last left click chose.
    QMenu *Image1Popup = nullptr;
    // The laying band a click on a plain surface starts.
    bool bandActive = false;
    QPoint bandStart, bandEnd;

    // --- components ------------------------------------------------------------------
    QWidget *Panel3 = nullptr;
    TImage *ImageBanner = nullptr, *ImageBlank = nullptr;
    QToolButton *SpeedButtonLocalTemp = nullptr, *SpeedButtonWebTemp = nullptr, *SpeedButtonOpenFile = nullptr,
                *SpeedButtonSaveFile = nullptr, *SpeedButtonAdd = nullptr, *SpeedButtonPuzhuan = nullptr,
                *SpeedButtonTotal = nullptr, *SpeedButtonSavePic = nullptr;
    QLabel *LabelAdd = nullptr;
    TCppWebBrowser *CppWebBrowserAd = nullptr;

    QGroupBox *GroupBoxRight = nullptr;
    QPushButton *BitBtnParts = nullptr, *BitBtnModel = nullptr;
    QWidget *Panel1 = nullptr;
    TImage *ImageParts = nullptr;
    QLabel *LabelName = nullptr, *LabelNumber = nullptr, *LabelPrice = nullptr, *LabelFact = nullptr;
    QLineEdit *EditPartsWidth = nullptr, *EditPartsHeight = nullptr;
    QCheckBox *CheckBoxFit = nullptr, *CheckBoxMirror = nullptr, *CheckBoxMix = nullptr;
    QComboBox *ComboBoxRot = nullptr;
    QFrame *ShapeColor = nullptr;
    QToolButton *SButtonColor = nullptr;
    QRadioButton *RadioButtonFront = nullptr, *RadioButtonBack = nullptr;

    QWidget *PanelHelp = nullptr;
    QLabel *LabelHelp = nullptr;
    QWidget *PanelBottom = nullptr;
    QLabel *LabelStatus = nullptr;
    QToolButton *SpeedButtonVedio = nullptr, *SpeedButtonUndo = nullptr, *SpeedButtonClear = nullptr;
    QCheckBox *CheckBoxHelp = nullptr;

    QMenu *PopupMenu1 = nullptr, *PopupMenu2 = nullptr, *PopupMenuModel = nullptr;
    QAction *N1 = nullptr;
    QAction *NEditPoly = nullptr, *SaveTemple = nullptr, *OpenFile = nullptr, *N3 = nullptr, *N2 = nullptr;
    QAction *NMirrorX = nullptr, *NMirrorY = nullptr, *NResetModel = nullptr, *NCopyModel = nullptr,
            *NDeleteModel = nullptr, *NFrameNext = nullptr, *NSetShadow = nullptr, *NLightSet = nullptr;
    QTimer *TimerShowWeb = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildTopBar();
    void BuildRightPanel();
    void BuildPictureArea();
    void BuildBottomBar();
    void BuildMenus();
    void BuildViewHooks();
    void ShowNewestMaterial();
    void MergeUpdatePackages();
    // The steps of the window's showing that its first paint does not wait
    // for: the advert page, the start document, the update packages and the
    // newest material, in that order, and the library's offer armed last.
    void AfterFirstPaint() override;
    bool ListEvent(QObject *watched, QEvent *event);
    bool PictureEvent(QObject *watched, QEvent *event);
    void BuildModelCommands();

    Options options_;
    bool libraryBound_ = false;
    QWidget *clientArea_ = nullptr;

    // --- paint colours, outputs and web templates (form_main_colours.cpp,
    // form_main_outputs.cpp, form_main_web.cpp) ----------------------------------------
public:
    // A press on the swatch: the colour dialog, then the selection recoloured
    // with undo steps when "前景色" is checked.
    void ShapeColorMouseDown();
    // "色卡": the colour cards; a pick goes to ApplySwatchColor.
    void SButtonColorClick();
    // The swatch takes the colour (0x00BBGGRR); with "前景色" checked every
    // selected region is recoloured, without undo.
    void ApplySwatchColor(uint32_t colour);
    uint32_t SwatchColor() const { return swatchColour_; }
    // "保存效果", "产品统计" and "保存为模板".
    void SpeedButtonSavePicClick();
    void HtmlReport();
    void SaveTempleClick();
    // "网上模板", and the download it runs: 1 when the download call
    // returned, 0 when it failed outright.
    void SpeedButtonWebTempClick();
    int DownloadWithThread(const QString &url, const QString &target, int index);

private:
    void ConnectColoursOutputsAndWeb();
    std::vector<RegionPtr> SelectedRegionsInList() const;
    void ClearSelectionOverlay();
    uint32_t swatchColour_ = 0xFF00FF;  // fuchsia

    // --- product choice, laying, effects, the tile-laying link and dropping
    //     (form_main_products.cpp, form_main_laying.cpp, form_main_effects.cpp,
    //     form_main_tilelink.cpp, form_main_drops.cpp) ------------------------------
public:
    // The lighting-firm edition, a constant of the build.
    static bool LightingEdition();
    // The application title and caption of the edition.
    static QString ApplicationTitle();
    // Made once by the constructor: the panel laying reads, the product
    // handlers, the drag of the product picture and the band's mouse.
    void BuildProductHandlers();
    // The effect dialog's hooks; called once the dialog exists.
    void ConnectEffectDialog();
    // "特效": the effect dialog for the focused plain region.
    void SpeedButtonEffectClick();
    void BitBtnPartsClick();
    void BitBtnModelClick();
    void BitBtnBzqClick();
    void SpeedButtonAddClick();
    void SetCurrentProduct(const ChosenProduct &product);
    // The size boxes take a product's tile size.
    void ShowProductSize(SizeMm size);
    const ProductPanel &productPanel() const;
    void LayMaterial(const RegionPtr &region);
    void BitBtnApplyClick();
    void SpeedButtonPuzhuanClick();
    void ApplyTileLayout(const QString &reply);
    bool Image1DragOver(QObject *source);
    void Image1DragDrop(QObject *source, int X, int Y);
    void Image1MouseMove(Qt::MouseButtons held, Qt::KeyboardModifiers shift, int x, int y);
    void Image1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    TileLayingListener *tileLayingListener = nullptr;

private:
    void ShowLampLight();
    void ClearBandOverlay();
    mutable std::unique_ptr<ProductPanel> productPanel_;
};

// The design program's main window while it exists.
extern TFormMain *FormMain;

}  // namespace desk
}  // namespace tav
