#pragma once
// The authoring window of tavforge: menus and tool bar, the picture area of
// three stacked pictures over the working area, the right-hand panel with the
// region list and the product panel, the bottom bar with the zoom controls,
// hint and progress, and the advert browser. It owns the scene.
#include "forge/forge_neighbours.h"
#include "forge/outline_editing.h"
#include "render/material_laying.h"
#include "render/model_editing.h"
#include "view/scene_view_form.h"

#include <QImage>
#include <QMainWindow>
#include <QStyle>
#include <QStringList>
#include <memory>
#include <functional>
#include <vector>

namespace tav {

class ProductPanel;
class RegionRenderer;
class TCppWebBrowser;
class TFormImageSize;
class TImage;
class TTransForm;

inline const QString kApplicationTitle = QStringLiteral("映川家居雅筑2013-模板工具 专业版");
inline const QString kMainCaption = QStringLiteral("家居雅筑2013-模板工具 专业版");
inline const QString kProgramRegistryKey = QStringLiteral("SOFTWARE\\VELD\\TAVLINE\\1.0");
inline const QString kCurtainApplicationTitle = QStringLiteral("映川窗帘展示设计软件 D2013");
inline const QString kCurtainRegistryKey = QStringLiteral("SOFTWARE\\VELD\\CURTAIN\\1.0");
inline const QString kHintStart = QStringLiteral("提示：点击开启勾边按钮，选取要更换材料的区域");
inline const QString kHintDocument = QStringLiteral("提示：在图中点击，选取要更换材料的区域");
inline const QString kHintNewDocument = QStringLiteral("提示：请点击开启勾边，进行区域勾画");
inline const QString kCloseQuestion = QStringLiteral("退出软件前你要保存方案吗 ?");
inline const QString kSelectRegionFirst = QStringLiteral("请先选择区域。");

// The scene view of the authoring window: its zoom bar's range and panel
// width, and the zoom rule's scroll bars.
SceneViewSettings ForgeViewSettings();

class TFormMain : public QMainWindow, public SceneViewForm {
    Q_OBJECT
public:
    struct Options {
        QStringList arguments;         // the command line without the program
        bool advertBrowser = true;     // tests leave the advert page out
        QSize designPicture{800, 600};  // the picture the window starts with in Image2
        // The build's own; a test makes the other build's window without building it.
        bool curtainBuild = CurtainBuild();
    };
    // Builds the window and runs FormCreate; neighbours may be null (ForgeEditingLinks).
    explicit TFormMain(Options options, std::unique_ptr<ForgeNeighbours> neighbours = nullptr,
                       QWidget *parent = nullptr);
    ~TFormMain() override;

    // False when the imaging library did not bind: the program ends unused.
    bool LibraryBound() const { return libraryBound_; }
    ForgeNeighbours &neighbours() { return *neighbours_; }

    // --- handlers ------------------------------------------------------------
    void FormCreate();
    void FormShow() override;
    // True when the window may close.
    bool FormCloseQuery();
    void FormDestroy();
    void N9Click();
    void NAboutClick(const QString &caption);
    void TimerShowWebTimer();

    void ToolButtonOpenImageClick();
    void NOpenTavFileClick();
    // True when the document was written.
    bool NSaveTavFileClick();
    bool NSaveAsClick();
    // Before a model scene is saved over its file: true when the selection
    // holds every region the file would keep, or the author agrees to fewer.
    bool ModelSaveKeepsEveryRegion();

    void EditScaleZoomExit();
    void FormResize() override;
    void NHelpOnOffClick();
    void CheckBoxHelpClick();

    // The picture panel laid out for the background photo after a new photo or document.
    void LayOutForPhoto();
    // After a document replaced the scene: the view laid out for its photo at zoom 1.
    void DocumentReplaced();
    // After a document was read over the scene: as DocumentReplaced, the
    // caption naming its file and the side panel showing no region.
    void DocumentOpened();
    // The side panel's name and size as they stand while no region has been
    // chosen.
    void ShowNoRegionValues();
    // Caption: the application title, and two blanks and the document path when there is one.
    void UpdateCaption();

    // --- state -----------------------------------------------------------------
    int32_t productTolerance = 10;
    int productKind = 2;
    QString productInfo;
    uint32_t OutlineColor = 0x000000;  // 0x00BBGGRR
    bool OutlineColorChanged = false;
    QString advertPage;
    QString tutorialPage;

    // === outline drawing, selection and the product panel ====================
    // Outline drawing is on while SpeedButtonStart ("开启勾边") is down.
    bool OutlineDrawing() const;
    OutlineEditState edit;
    QPoint panPosition;             // screen position at the last pan step
    TTransForm *TransForm = nullptr;

    void SpeedButtonStartClick();
    // Empties the edit state, forgets the current region, blanks both
    // overlays and hides every handle.
    bool ResetEditState();
    void BitBtnClearClick();
    void ListBoxPolyClick() override;
    void ShowPictureModelHandles();
    // Mouse handlers of the picture area (view points of Image1; `screen`
    // is the pointer's screen position, for panning).
    void Image1MouseDown(Qt::MouseButton button, Qt::MouseButtons held, Qt::KeyboardModifiers shift, QPoint view,
                         QPoint screen);
    void Image1MouseMove(Qt::MouseButtons held, Qt::KeyboardModifiers shift, QPoint view, QPoint screen);
    void Image1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint view);
    void DrawPendingOutline(QPoint view);
    void DrawRegionOutline(const TavPolygon &region);
    void DrawPartOutline(const TavPolygon &part);
    // Places the perspective handles over the handled region's quad; draws
    // the quad unless told not to (scrolling).
    void PlaceQuadHandles(bool draw = true);
    // Quad of the region at the item index back to its outline box.
    void ResetRegionQuad();
    // The region the handles act on: the entry at the item index, or its
    // composite parent; null without one.
    RegionPtr HandledRegion() const { return view_.HandledRegion(); }
    // Vertex editing: the Ctrl-click insert and the handle shown over the
    // vertex under the pointer.
    void InsertVertexAt(QPoint picture);
    void VertexHover(QPoint view);
    // The vertex handle nodebutton (positions relative to its top-left corner).
    void nodeMouseDown(Qt::KeyboardModifiers shift);
    void Shape1MouseMove(Qt::MouseButtons held, QPoint pointer);
    void nodebuttonMouseUp();
    // The perspective handles node1..node8 (k 0..7) pressed and released,
    // inside the handle unless told; a picture model's side handles are
    // only its angle buttons.
    void node1MouseDown(int k) { view_.HandlePressed(k); }
    void node1MouseUp(int k, Qt::MouseButton button = Qt::LeftButton, bool inside = true) override;
    void NAutoTransClick();
    // The side panel's values as the author changes them.
    void TrackBarReflectChange(int position) { view_.TrackBarReflectChange(position); }
    void TrackBarBlurChange(int position);
    void EditReflectChange();
    void EditBlurChange();
    void TrackBarLightEnter();
    void EditPartWKeyPress(QLineEdit *box, QChar &key);
    void N44Click();
    void ToolButtonRenderAllClick(QObject *sender);
    void ToolButtonIniTransClick();
    void NEdgeColorClick();
    void N46Click();
    void NBlurOnOffClick();
    void ShapeColorMouseDown();
    QLabel *LabelBlur = nullptr;
    QCheckBox *CheckBoxMix = nullptr;
    QMenu *MenuRegion = nullptr, *PopupMenuList = nullptr;
    QAction *NAutoTrans = nullptr, *N13 = nullptr, *N3 = nullptr, *NEdgeColor = nullptr, *N46 = nullptr,
            *NBlurOnOff = nullptr, *N44 = nullptr, *N4 = nullptr, *N15 = nullptr, *NBackImage = nullptr;
    QToolButton *ToolButtonRenderAll = nullptr, *ToolButtonBackImage = nullptr;
    // Undo, the region list's commands and the keyboard.
    void UndoLastStep();
    void ClearUndoStack();
    void NDeleteClick();
    void N2Click();
    void NMergeClick();
    void NLinkGroupClick();
    void NUngroupClick();
    // True when the key was consumed.
    bool FormShortCut(int key, Qt::KeyboardModifiers modifiers);
    bool HandleEditKeys(int key);
    QMenu *MenuEdit = nullptr;
    QAction *NUndoStep = nullptr, *NDelete = nullptr, *NMerge = nullptr, *NLinkGroup = nullptr,
            *NUngroup = nullptr;
    // The same commands in the list's context menu.
    QAction *N8 = nullptr, *N12 = nullptr, *Nmgroup = nullptr, *Nmungroup = nullptr;
    QToolButton *ToolButtonUndo = nullptr, *ToolButtonDelPoly = nullptr, *ToolButtonMerge = nullptr;
    ProductPanel &productPanel() { return *productPanel_; }

    QToolButton *SpeedButtonStart = nullptr, *SpeedButtonClear = nullptr;
    QPushButton *BitBtnClear = nullptr;
    QCheckBox *CheckBoxOrth = nullptr, *CheckBoxSnap = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr;
    QLineEdit *EditEditName = nullptr, *EditPartW = nullptr, *EditPartH = nullptr, *EditBlur = nullptr;
    QSlider *TrackBarBlur = nullptr;
    QRadioButton *RadioButtonFront = nullptr;
    // === end of outline drawing, selection and the product panel ============

    // --- components --------------------------------------------------------------
    QMenu *MenuFile = nullptr;
    QAction *NOpenImage = nullptr, *NOpenTavFile = nullptr, *NSaveTavFile = nullptr, *NSaveAs = nullptr, *N9 = nullptr;
    QAction *NHelpOnOff = nullptr, *NAbout = nullptr, *NHomePage = nullptr, *NForumPage = nullptr,
            *NOnlineDemo = nullptr;
    QToolButton *ToolButtonOpenImage = nullptr, *ToolButtonOpenTav = nullptr, *ToolButtonSaveTav = nullptr,
                *ToolButtonMatedit = nullptr, *ToolButtonMaptool = nullptr, *ToolButtonCurtain = nullptr;
    TCppWebBrowser *CppWebBrowserAd = nullptr;

    QFrame *nodebutton = nullptr;

    QTabWidget *PageControlRight = nullptr;
    QWidget *TabSheetPoly = nullptr, *TabSheetMat = nullptr, *TabSheetModel = nullptr, *TabSheetCurtain = nullptr;
    QGroupBox *GroupBoxProduct = nullptr;
    TImage *ImageParts = nullptr;
    QLineEdit *EditPartsWidth = nullptr, *EditPartsHeight = nullptr;
    QCheckBox *CheckBoxFit = nullptr, *CheckBoxMirror = nullptr;
    QComboBox *ComboBoxRot = nullptr;
    QRadioButton *RadioButtonBack = nullptr;
    QFrame *ShapeColor = nullptr;

    QWidget *PanelHelp = nullptr;
    QLabel *LabelHelp = nullptr;
    QCheckBox *CheckBoxHelp = nullptr;
    QTimer *TimerShowWeb = nullptr;

    // --- scene size, restore, blur burn-in, picture export, temporary files ---
    // (form_main_resize.cpp)
    void NResizeImageClick();
    void NUndoFileClick();
    void ToolButtonSaveBlurClick();
    void NSaveImageClick();
    void DeleteFileNoUseClick();
    // After the blur was burned into the photo: the selection cleared, the
    // blur controls off.
    void BlurBurnedIn();
    // The menu items, the "拍照" button and the size dialog of these commands.
    void BuildSceneCommands();
    TFormImageSize *FormImageSize = nullptr;
    QMenu *MenuImage = nullptr;
    QAction *NResizeImage = nullptr, *NUndoFile = nullptr, *N16 = nullptr, *NSaveImage = nullptr,
            *DeleteFileNoUse = nullptr;
    QToolButton *ToolButtonSaveImage = nullptr;
    // --- end of scene size commands ----------------------------------------------

    // --- pattern generator (form_main_maptool.cpp) ---------------------------------
    QAction *N30 = nullptr;  // "图案生成器" of "工具"
    // Hands the product picture to the pattern generator and takes its result back.
    void ToolButtonMaptoolClick();
    void BuildMaptoolCommands();
    // --- end of the pattern generator ----------------------------------------------

    // --- models: files, insertion and the scene's context menu (form_main_models.cpp) ---
    void NOpenModelFileClick();
    void NSaveModelFileClick();
    void ToolButtonSavec2dClick();
    void NInserModelClick();
    void ToolButtonInsertc2dClick();
    // The mouse position relative to the move handle.
    void NodeMoveMouseMove(Qt::MouseButtons buttons, int x, int y) override;
    void NodeMoveMouseUp() override;
    void PopupMenu2Popup();
    void NUpLayerClick();
    void NDownLayerClick();
    void NCopyModelClick();
    void NMirrorXClick();
    void NMirrorYClick();
    void NTobeModelClick();
    void NClearBackmapClick();
    // The list box's current entry (-1 for none) and whether it is selected.
    int CurrentEntry() const;
    bool CurrentEntrySelected() const;
    // Renders every region and shows the scene picture.
    void RenderAllRegions() { view_.RenderAllRegions(); }
    ModelDrag modelDrag;
    QMenu *PopupMenu2 = nullptr;
    QAction *NOpenModelFile = nullptr, *NInserModel = nullptr;
    QAction *NSaveModelFile = nullptr, *NUpLayer = nullptr, *NDownLayer = nullptr, *NCopyModel = nullptr,
            *NDeleteModel = nullptr, *NClearBackmap = nullptr, *NSetShadow = nullptr, *NMirrorX = nullptr,
            *NMirrorY = nullptr, *NTobeModel = nullptr, *NAddFrame = nullptr, *NDelFrame = nullptr,
            *NFrameNext = nullptr, *NTransMesh = nullptr, *NDelMesh = nullptr, *NLightSet = nullptr;
    QToolButton *ToolButtonSavec2d = nullptr, *ToolButtonInsertc2d = nullptr;
    // Builds the model menu items, tool buttons and PopupMenu2 (at creation).
    void BuildModelCommands();
    // A tool button at the end of the tool bar, or before the action.
    QToolButton *AddToolButton(QToolBar *bar, const QString &text, QStyle::StandardPixmap icon,
                               QAction *before = nullptr);
    // --- end of models ----------------------------------------------------------

    // --- picture models, angle pictures and lamps (form_main_pictures.cpp) -----
    // The context menu's angle and light items, the light dialog and the
    // clicks of node7 and node8 (made at creation, after the model commands).
    void BuildPictureCommands();
    // A picture model of the PNG file appended and rendered; the selection stays.
    void InsertPngModel(const QString &path);
    void NAddFrameClick();
    void NDelFrameClick();
    // Previous and next angle picture of the selected picture model (the
    // edge handles, NFrameNext and the R key).
    void node7Click();
    void node8Click();
    void NLightSetClick();
    class TFormLight *FormLight = nullptr;
    // --- end of picture models ----------------------------------------------------

    // --- material editor and tile-laying link (form_main_matedit.cpp, form_main_tilelink.cpp) ---
    // "材料编辑" (ToolButtonMatedit, N31 "材料编辑器" of "工具", N28 "面料设计" of ImageParts' menu).
    void ToolButtonMateditClick();
    // "铺贴设计" (ToolButtonPuzhuan, N47 of "工具"): the focused plain region to the designer.
    void ToolButtonPuzhuanClick();
    // A reply of the designer: its picture laid on the region it names.
    void ApplyTileLayout(const QString &reply);
    // The "工具" menu, made by whichever of its commands comes first.
    QMenu *ToolsMenu();
    // Menu entries, tool buttons and the reply socket of these two commands.
    void BuildMaterialTools();
    QMenu *MenuTools = nullptr;
    QAction *N31 = nullptr, *N47 = nullptr, *N28 = nullptr;
    QToolButton *ToolButtonPuzhuan = nullptr;
    // Where the designer's replies arrive.
    class TileLayingListener *tileLayingListener = nullptr;
    // --- end of material editor and tile-laying link ---

    // --- product choice, tools-menu commands and catalogue panels -------------------
    // (form_main_products.cpp, form_main_catalogue_panels.cpp)
    // "选择材料" (BitBtnParts, a click on ImageParts, N32 of its menu).
    void ImagePartsClick();
    // "选择模型" (BitBtnModel): a model from the local catalogue or the web.
    void BitBtnModelClick();
    // "开始铺贴" (BitBtnApply): the current material on the selected regions.
    void BitBtnApplyClick();
    // "窗帘设计" (ToolButtonCurtain, curtain build only).
    void ToolButtonCurtainClick();
    // "批量转h2d", "添加产品" and "样板房打包" of "工具".
    void NMToh2dClick();
    void N40Click();
    void N41Click();
    // The catalogue tabs "材料" and "模型": trees filled at their first visit,
    // lists at every choice of a category.
    void PageControlRightChange();
    void TreeViewPartsChange();
    void TreeViewModelChange();
    void ListViewPartsSelectItem();
    // Lays the current product on the regions with the panel's settings (one
    // undo step each) and shows the scene picture.
    void LayCurrentProduct(const std::vector<RegionPtr> &regions);
    QPushButton *BitBtnParts = nullptr, *BitBtnModel = nullptr;
    QAction *N32 = nullptr, *NMToh2d = nullptr, *N40 = nullptr, *N41 = nullptr;
    QTreeWidget *TreeViewParts = nullptr, *TreeViewModel = nullptr;
    QListWidget *ListViewParts = nullptr, *ListViewModel = nullptr, *ListViewCurtain = nullptr;
    QLineEdit *EditShowMat = nullptr, *EditShowModel = nullptr;
    bool MatTreeFilled = false, ModelTreeFilled = false;
    void BuildProductChoice();
    void BuildCataloguePanels();
    // --- end of product choice, tools-menu commands and catalogue panels ------------

    // === drops and the decoration library (form_main_drops.cpp, form_main_library.cpp) ===
    // The photo accepts every drag.
    bool Image1DragOver(QObject *source);
    // A product dragged from ImageParts, ListViewCurtain, ListViewModel or
    // ListViewParts dropped at the view point (X, Y) of Image1.
    void Image1DragDrop(QObject *source, int X, int Y);
    // Drags the product of a source; the drop comes back to Image1DragDrop.
    void StartProductDrag(QWidget *source);
    // The decoration library of the tab "窗帘": its category box and the
    // list's pop-up menu.
    void ComboBoxPartsTypeChange();
    void MenuItemNewCurtClick();
    void MenuItemEditCurtClick();
    void NDelCurtFileClick();
    void NCurtRefreshClick();
    // Refills ListViewCurtain from the current category's folder.
    void FillLibraryList();
    // The curtain build shows the library tab and the curtain designer in
    // place of the material editor, under its own title and registry key.
    static bool CurtainBuild();
    // The application's title, which the about box and the splash show.
    static QString ApplicationTitle(bool curtainBuild = CurtainBuild());
    QComboBox *ComboBoxPartsType = nullptr;
    QMenu *PopupMenuCurt = nullptr;
    QAction *MenuItemNewCurt = nullptr, *MenuItemEditCurt = nullptr, *NDelCurtFile = nullptr,
            *NCurtRefresh = nullptr;
    void BuildDrops();
    void BuildDecorationLibrary();
    // === end of drops and the decoration library ===

    // --- template library (form_main_templates.cpp) ---------------------------------
    // "保存为模板" (N35 of the file menu): the scene as a new template of the library.
    void N35Click();
    // The "装修模板" button, the menu entry and their wiring (at creation).
    void BuildTemplateCommands();
    QAction *N35 = nullptr;
    QToolButton *ToolButtonSample = nullptr;
    // --- end of the template library -------------------------------------------------

    // --- shadow and effect dialogs, perspective meshes (form_main_effects.cpp, form_main_mesh.cpp) ---
    // The dialogs, "开启阴影", "透视网格" (tool button, tools menu) and the
    // context menu's shadow and mesh items (at creation).
    void BuildEffectCommands();
    void NSetShadowClick();
    void SpeedButtonEffectClick();
    void NShadowStateClick();
    void NTransMeshClick();
    void NDelMeshClick();
    // The switches laying follows: "自适应透视" and the mesh editor's fast laying.
    LayingOptions LayingSwitches() const;
    class TFormShadow *FormShadow = nullptr;
    class TFormMesh *FormMesh = nullptr;
    QAction *NShadowState = nullptr, *N29 = nullptr;
    QToolButton *ToolButtonMesh = nullptr;
    // --- end of shadow and effect dialogs, perspective meshes ---------------------------

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildMenus();
    void BuildToolBar();
    void BuildClientArea();
    void BuildRightPanel();
    QWidget *BuildBottomBar();
    void BuildViewHooks();
    QString SaveDialogPath(const QString &filter = QStringLiteral("家居雅筑2D文件 (*.tav)"),
                           const QString &suffix = QStringLiteral("tav"));
    // --- outline drawing, selection and the product panel ---
    void BuildOutlineTools();
    bool OutlineEvent(QObject *watched, QEvent *event);
    void BuildSidePanel();
    void BuildListCommands();
    bool ListEvent(QObject *watched, QEvent *event);
    // The region at the item index, null without one.
    RegionPtr ItemRegion() const { return view_.ItemRegion(); }
    void CreateOutlinedRegion();
    void MoveBand(QPoint view);
    void ReleaseBand();
    std::unique_ptr<ProductPanel> productPanel_;

    Options options_;
    std::unique_ptr<ForgeNeighbours> neighbours_;
    bool libraryBound_ = false;
    bool destroyed_ = false;
    // What the first paint does not wait for: the start document, the advert
    // page and the newest material's picture.
    void AfterFirstPaint() override;
    void OpenStartDocument();
    QWidget *clientArea_ = nullptr;
};

// The authoring window of the running program; null before it is created.
extern TFormMain *FormMain;

}  // namespace tav
