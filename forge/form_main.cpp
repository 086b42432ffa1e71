/*
 * Builds and runs the authoring window. The constructor lays out menus, tool bar, client area and
 * the command groups in a fixed order, then records itself in FormMain and runs FormCreate
 * guarded. FormCreate picks the registry key, caption and visible tools for the curtain or
 * ordinary build, binds the imaging library and sets a blank design picture; FormShow sizes the
 * working area, and AfterFirstPaint opens the start document, the advert page and the newest
 * material's pattern. Reading and writing documents, the template library and edit-state resets
 * all go through neighbours_, so another implementation can stand in. Closing offers to save a
 * scene that has regions.
 */
#include "forge/form_main.h"
#include "platform/guarded_connect.h"

#include "catalog/advert_banner.h"
#include "catalog/character_filter.h"
#include "catalog/data_module.h"
#include "catalog/navigate_post.h"
#include "catalog/newest_material.h"
#include "catalog/web_browser.h"
#include "catalog/web_service.h"
#include "forge/document_links.h"
#include "forge/editing_links.h"
#include "forge/form_main_product.h"
#include "forge/form_trans.h"
#include "render/form_about.h"
#include "render/form_effect.h"
#include "render/picture_image.h"
#include "forge/settings_file.h"
#include "platform/shell_open.h"
#include "forge/start_document.h"
#include "scene/registry_helpers.h"
#include "scene/temp_folder.h"
#include "scene/view_zoom.h"
#include "view/tool_bar_look.h"
#include "platform/bitmap.h"
#include "platform/errors.h"
#include "platform/input_state.h"
#include "platform/numbers.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "platform/wheel_focus.h"
#include "render/imaging_library.h"
#include "render/renderer.h"
#include "scene/text_helpers.h"
#include "scene/bitmap_ops.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace tav {

// The live window, set at the end of the constructor and cleared by the destructor only while it
// still points at that window.
TFormMain *FormMain = nullptr;

namespace {

const QString kOpenPictureFilter = QStringLiteral("选择jpg文件 (*.jpg);;选择bmp文件 (*.bmp)");
const QString kOpenTavFilter = QStringLiteral("打开家居雅筑2D文件(*.tav)");
const QString kSaveTavFilter = QStringLiteral("家居雅筑2D文件 (*.tav)");

// Qt shows and hides a widget placed in a tool bar through its action, not through the widget
// itself, so the action stored by AddToolButton is toggled, and the button directly only when it
// carries none.
void ShowToolButton(QToolButton *button, bool visible)
{
    if (auto *action = qobject_cast<QAction *>(button->property("toolAction").value<QObject *>()))
        action->setVisible(visible);
    else
        button->setVisible(visible);
}

}  // namespace

SceneViewSettings ForgeViewSettings()
{
    return {.layout = kForgeViewLayout,
            .rendering = kForgeRendering,
            .zoomShowsScrollBars = true,
            .progressCaptionRepaints = true};
}

TFormMain::TFormMain(Options options, std::unique_ptr<ForgeNeighbours> neighbours, QWidget *parent)
    : QMainWindow(parent), SceneViewForm(ForgeViewSettings()), options_(std::move(options)),
      neighbours_(std::move(neighbours))
{
    // A null argument, which RunForge passes on when ForgeStart gives no neighbours, falls back to
    // the editing links, so the calls through neighbours_ here and in the view hooks have an
    // object.
    if (!neighbours_) neighbours_ = std::make_unique<ForgeEditingLinks>();
    // Ctrl+Z undoes once per press of Control: the keyboard is watched from
    // the start, or the first press of a run goes unseen and its undo is lost.
    RealInputState();
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(kMainCaption);
    // Passed by reference to ReadPatternFile in AfterFirstPaint, so the pattern reader can replace
    // it.
    productTolerance = 10;
    // The advert page is requested in AfterFirstPaint; the tutorial page is opened from the help
    // menu.
    advertPage = WebServicePage(QStringLiteral("/tavline/ss.asp"));
    tutorialPage = WebServicePage(QStringLiteral("/demo/tavdeskhome.htm"));

    // BuildMenus must come before BuildToolBar, whose buttons trigger the menu actions;
    // BuildClientArea makes clientArea_, on which BuildRightPanel builds.
    BuildMenus();
    BuildToolBar();
    BuildClientArea();
    BuildSceneCommands();
    BuildMaterialTools();
    BuildMaptoolCommands();
    BuildModelCommands();
    BuildTemplateCommands();
    BuildOutlineTools();
    BuildProductChoice();
    BuildCataloguePanels();
    BuildEffectCommands();
    BuildDecorationLibrary();
    BuildDrops();
    BuildViewHooks();
    resize(1366, 768);

    // FormMain points here before FormCreate runs.
    FormMain = this;
    RunGuarded([this] { FormCreate(); });
}

TFormMain::~TFormMain()
{
    // FormDestroy is guarded by destroyed_, so a second call neither stops the timer nor empties
    // the temporary folder again.
    RunGuarded([this] { FormDestroy(); });
    if (FormMain == this) FormMain = nullptr;
}

// --- building -------------------------------------------------------------------

void TFormMain::BuildMenus()
{
    MenuFile = menuBar()->addMenu(QStringLiteral("文件"));
    NOpenImage = MenuFile->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QStringLiteral("打开底图..."));
    NOpenTavFile = MenuFile->addAction(style()->standardIcon(QStyle::SP_DialogOpenButton), QStringLiteral("打开模板..."));
    NSaveTavFile = MenuFile->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("保存模板"));
    NSaveAs = MenuFile->addAction(QStringLiteral("另存为..."));
    MenuFile->addSeparator();
    N9 = MenuFile->addAction(QStringLiteral("退出"));
    ConnectGuarded(NOpenImage, &QAction::triggered, this, &TFormMain::ToolButtonOpenImageClick);
    ConnectGuarded(NOpenTavFile, &QAction::triggered, this, &TFormMain::NOpenTavFileClick);
    ConnectGuarded(NSaveTavFile, &QAction::triggered, this, &TFormMain::NSaveTavFileClick);
    ConnectGuarded(NSaveAs, &QAction::triggered, this, &TFormMain::NSaveAsClick);
    ConnectGuarded(N9, &QAction::triggered, this, &TFormMain::N9Click);

    QMenu *view = menuBar()->addMenu(QStringLiteral("视图"));
    NHelpOnOff = view->addAction(QStringLiteral("显示提示"));
    NHelpOnOff->setCheckable(true);
    NHelpOnOff->setChecked(true);
    // The handler sets the mark itself, as the menu item did.
    connect(NHelpOnOff, &QAction::triggered, this, [this] {
        // Qt has already flipped a checkable action's mark when triggered fires; flipping it back
        // leaves the mark to NHelpOnOffClick.
        NHelpOnOff->setChecked(!NHelpOnOff->isChecked());
        RunGuarded([this] { NHelpOnOffClick(); });
    });

    QMenu *help = menuBar()->addMenu(QStringLiteral("帮助"));
    NOnlineDemo = help->addAction(QStringLiteral("视频教学"));
    NForumPage = help->addAction(QStringLiteral("溪友论坛"));
    NHomePage = help->addAction(QStringLiteral("棠溪网"));
    help->addSeparator();
    NAbout = help->addAction(QStringLiteral("关于软件"));
    // All four items share one handler that chooses by the item's text, so a renamed item changes
    // what it does.
    for (QAction *item : {NAbout, NHomePage, NForumPage, NOnlineDemo})
        connect(item, &QAction::triggered, this, [this, item] { RunGuarded([&] { NAboutClick(item->text()); }); });
}

void TFormMain::BuildToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("工具栏"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(24, 24));
    SetToolBarLook(*bar, ToolBarGround::Light);
    auto button = [&](const QString &text, QStyle::StandardPixmap icon) { return AddToolButton(bar, text, icon); };
    ToolButtonOpenImage = button(QStringLiteral("打开底图"), QStyle::SP_DirOpenIcon);
    ToolButtonOpenTav = button(QStringLiteral("打开模板"), QStyle::SP_DialogOpenButton);
    ToolButtonSaveTav = button(QStringLiteral("保存模板"), QStyle::SP_DialogSaveButton);
    bar->addSeparator();
    ToolButtonMatedit = button(QStringLiteral("材料编辑"), QStyle::SP_FileDialogDetailedView);
    ToolButtonMaptool = button(QStringLiteral("图案工具"), QStyle::SP_FileDialogContentsView);
    ToolButtonCurtain = button(QStringLiteral("窗帘"), QStyle::SP_TitleBarShadeButton);
    // The curtain designer comes with the decoration library.
    ToolButtonCurtain->setEnabled(false);
    // The buttons trigger the menu actions, so both paths reach the same guarded handler.
    connect(ToolButtonOpenImage, &QToolButton::clicked, NOpenImage, &QAction::trigger);
    connect(ToolButtonOpenTav, &QToolButton::clicked, NOpenTavFile, &QAction::trigger);
    connect(ToolButtonSaveTav, &QToolButton::clicked, NSaveTavFile, &QAction::trigger);

    auto *spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    // AfterFirstPaint requests the advert page only when this banner was made.
    if (options_.advertBrowser) {
        CppWebBrowserAd = NewAdvertBanner(bar, QSize(468, 52));
        bar->addWidget(CppWebBrowserAd);
    }
}

QToolButton *TFormMain::AddToolButton(QToolBar *bar, const QString &text, QStyle::StandardPixmap icon,
                                      QAction *before)
{
    auto *b = new QToolButton(bar);
    b->setText(text);
    b->setIcon(style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    // A widget in a tool bar is shown and hidden through its action.
    QAction *action = before ? bar->insertWidget(before, b) : bar->addWidget(b);
    // ShowToolButton reads this property to reach the action; a non-null before inserts the button
    // ahead of that action rather than at the end of the bar.
    b->setProperty("toolAction", QVariant::fromValue(static_cast<QObject *>(action)));
    return b;
}

void TFormMain::BuildClientArea()
{
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    clientArea_ = new QWidget(central);
    column->addWidget(clientArea_, 1);
    view_.BuildPictureArea(clientArea_);
    // A hidden 8-by-8 box on PanelBack, so PanelBack must exist once BuildPictureArea returns.
    nodebutton = new QFrame(PanelBack);
    nodebutton->setObjectName(QStringLiteral("nodebutton"));
    nodebutton->setFrameShape(QFrame::Box);
    nodebutton->resize(8, 8);
    nodebutton->hide();

    BuildRightPanel();
    view_.SetRightPanel(PageControlRight);
    column->addWidget(BuildBottomBar());
    setCentralWidget(central);

    // Fires once, one second after AfterFirstPaint starts it, to open the template library.
    TimerShowWeb = new QTimer(this);
    TimerShowWeb->setObjectName(QStringLiteral("TimerShowWeb"));
    TimerShowWeb->setSingleShot(true);
    TimerShowWeb->setInterval(1000);
    ConnectGuarded(TimerShowWeb, &QTimer::timeout, this, &TFormMain::TimerShowWebTimer);
}

void TFormMain::BuildRightPanel()
{
    PageControlRight = new QTabWidget(clientArea_);
    PageControlRight->setObjectName(QStringLiteral("PageControlRight"));

    TabSheetPoly = new QWidget;
    auto *poly = new QVBoxLayout(TabSheetPoly);
    poly->setContentsMargins(4, 4, 4, 4);
    poly->addWidget(new QLabel(QStringLiteral("区域列表"), TabSheetPoly));
    // MakeRegionList creates ListBoxPoly, which the layout takes on the next line.
    view_.MakeRegionList(TabSheetPoly);
    poly->addWidget(ListBoxPoly, 1);
    PageControlRight->addTab(TabSheetPoly, QStringLiteral("区域操作"));

    TabSheetMat = new QWidget;
    auto *mat = new QVBoxLayout(TabSheetMat);
    mat->setContentsMargins(2, 2, 2, 2);
    mat->setSpacing(2);
    GroupBoxProduct = new QGroupBox(QStringLiteral("当前产品"), TabSheetMat);
    auto *form = new QFormLayout(GroupBoxProduct);
    form->setContentsMargins(4, 2, 4, 4);
    form->setVerticalSpacing(1);
    ImageParts = NewProductPicture(GroupBoxProduct);
    ImageParts->setFixedSize(141, 113);
    // The size, rotation and laying switches stand beside the picture, so
    // the category tree and the product list below keep room on a screen
    // of 768 rows.
    auto *beside = new QFormLayout;
    beside->setContentsMargins(0, 0, 0, 0);
    beside->setVerticalSpacing(2);
    // Both sizes start at 600 mm.
    EditPartsWidth = new QLineEdit(QStringLiteral("600"), GroupBoxProduct);
    EditPartsHeight = new QLineEdit(QStringLiteral("600"), GroupBoxProduct);
    // Whole millimetres: typed or pasted, only the digits stay.
    for (QLineEdit *edit : {EditPartsWidth, EditPartsHeight})
        edit->setValidator(new CharacterFilter(IsDigitCharacter, edit));
    beside->addRow(QStringLiteral("宽(mm)"), EditPartsWidth);
    beside->addRow(QStringLiteral("高(mm)"), EditPartsHeight);
    ComboBoxRot = new QComboBox(GroupBoxProduct);
    ComboBoxRot->addItems({"0", "90", "45", "135", "180", "270"});
    // Read when a material is laid: a wheel passing over it changes nothing.
    WheelOnlyWithFocus(ComboBoxRot);
    beside->addRow(QStringLiteral("旋转"), ComboBoxRot);
    CheckBoxFit = new QCheckBox(QStringLiteral("整铺"), GroupBoxProduct);
    CheckBoxMirror = new QCheckBox(QStringLiteral("镜像"), GroupBoxProduct);
    auto *checks = new QHBoxLayout;
    checks->addWidget(CheckBoxFit);
    checks->addWidget(CheckBoxMirror);
    beside->addRow(checks);
    form->addRow(ImageParts, beside);
    RadioButtonBack = new QRadioButton(QStringLiteral("环境色"), GroupBoxProduct);
    ShapeColor = new QFrame(GroupBoxProduct);
    ShapeColor->setObjectName(QStringLiteral("ShapeColor"));
    ShapeColor->setFixedSize(40, 18);
    ShapeColor->setStyleSheet(QStringLiteral("background:white; border:1px solid #606060;"));
    auto *ambient = new QHBoxLayout;
    ambient->addWidget(RadioButtonBack);
    ambient->addWidget(ShapeColor);
    ambient->addStretch(1);
    form->addRow(ambient);
    mat->addWidget(GroupBoxProduct);
    mat->addStretch(1);
    // The material and model tabs get their captions in FormCreate, and only when the imaging
    // library binds; until then they are blank.
    PageControlRight->addTab(TabSheetMat, QString());

    TabSheetModel = new QWidget;
    PageControlRight->addTab(TabSheetModel, QString());
    TabSheetCurtain = new QWidget;
    PageControlRight->addTab(TabSheetCurtain, QStringLiteral("窗帘"));
}

QWidget *TFormMain::BuildBottomBar()
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("PanelBottom"));
    bar->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 2, 6, 2);

    // MakeProgress creates LabelPro and ProgressBar1, the parts of the render view that report
    // progress.
    view_.MakeProgress(bar);
    ProgressBar1->setFixedWidth(140);
    row->addWidget(LabelPro);
    row->addWidget(ProgressBar1);
    row->addSpacing(12);

    PanelHelp = new QWidget(bar);
    PanelHelp->setObjectName(QStringLiteral("PanelHelp"));
    auto *help = new QHBoxLayout(PanelHelp);
    help->setContentsMargins(0, 0, 0, 0);
    LabelHelp = new QLabel(PanelHelp);
    LabelHelp->setObjectName(QStringLiteral("LabelHelp"));
    LabelHelp->setStyleSheet(QStringLiteral("color:#C00000;"));
    help->addWidget(LabelHelp);
    help->addStretch(1);
    row->addWidget(PanelHelp, 1);
    CheckBoxHelp = new QCheckBox(QStringLiteral("隐藏提示"), bar);
    row->addWidget(CheckBoxHelp);
    ConnectGuarded(CheckBoxHelp, &QCheckBox::clicked, this, &TFormMain::CheckBoxHelpClick);
    row->addSpacing(12);

    row->addWidget(new QLabel(QStringLiteral("缩放"), bar));
    // MakeZoomControls creates EditScaleZoom and TrackBarScale, which are then sized and placed
    // here.
    view_.MakeZoomControls(bar);
    EditScaleZoom->setFixedWidth(44);
    row->addWidget(EditScaleZoom);
    row->addWidget(new QLabel(QStringLiteral("%"), bar));
    TrackBarScale->setPageStep(50);
    TrackBarScale->setTickPosition(QSlider::NoTicks);
    TrackBarScale->setFixedWidth(200);
    row->addWidget(TrackBarScale);
    return bar;
}

void TFormMain::BuildViewHooks()
{
    // A zoom change ends outline editing, hiding handles placed for the old zoom, unless an
    // outline is being drawn.
    view_.hooks.zoomChanged = [this] {
        if (!OutlineDrawing()) neighbours_->ResetEditState(*this);
    };
    // A typed zoom only draws the selected region again, and likewise not while an outline is
    // being drawn.
    view_.hooks.zoomTyped = [this] {
        if (!OutlineDrawing()) neighbours_->ListBoxPolyClick(*this);
    };
    // Scrolling moves the picture, so the perspective handles are placed again for the new
    // position.
    view_.hooks.scrolled = [this] { neighbours_->PlaceQuadHandles(*this); };
    view_.hooks.outlineRegion = [this](const TavPolygon &region) { DrawRegionOutline(region); };
}

bool TFormMain::eventFilter(QObject *watched, QEvent *event)
{
    // A key press acts once, where it first arrives: not again on its way
    // up through the parents of a control that left it.
    if (FurtherKeyDelivery(watched, *event)) return QMainWindow::eventFilter(watched, event);
    // The editing tools take their events once they are all built; the
    // window's keys come before the boxes' own.
    if (MenuEdit && (ListEvent(watched, event) || OutlineEvent(watched, event))) return true;
    // Returning true drops the key. For 7 the filter returns false and the box takes it; for a it
    // returns true; Backspace and keys with no printing character, such as arrows, go on to the
    // box.
    if (watched == EditReflect && event->type() == QEvent::KeyPress) {
        // Digits and backspace only; keys without a character stay the box's own.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Backspace || key->text().isEmpty() || !key->text().at(0).isPrint()) return false;
        const QChar c = key->text().at(0);
        return !(c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    }
    // Leaving the zoom box runs EditScaleZoomExit, and the event still reaches the base filter.
    if (watched == EditScaleZoom && event->type() == QEvent::FocusOut) {
        RunGuarded([this] { EditScaleZoomExit(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- start and end --------------------------------------------------------------

void TFormMain::FormCreate()
{
    // A curtain build uses its own registry key and name, hides material editing and shows the
    // curtain button and tab; the pattern tool and model tab show in both.
    const bool curtain = options_.curtainBuild;
    SetProgramRegistryKey(curtain ? kCurtainRegistryKey : kProgramRegistryKey);
    QCoreApplication::setApplicationName(ApplicationTitle(curtain));
    ShowToolButton(ToolButtonMatedit, !curtain);
    ShowToolButton(ToolButtonMaptool, true);
    ShowToolButton(ToolButtonCurtain, curtain);
    PageControlRight->setTabVisible(PageControlRight->indexOf(TabSheetCurtain), curtain);
    PageControlRight->setTabVisible(PageControlRight->indexOf(TabSheetModel), true);

    // Without the library FormCreate stops here: the design picture, overlays, tab captions and
    // temporary-folder clearing below are not done.
    libraryBound_ = BindImagingLibrary(ImagingBinding::Forge);
    if (!libraryBound_) return;

    // The scene starts on a blank picture the size of options_.designPicture, which Image2 also
    // shows.
    QImage design = NewScenePicture(options_.designPicture.width(), options_.designPicture.height());
    scene_.background = design;
    Image2->SetPicture(scene_.background);

    // PanelImage takes the picture's size and is centred in PanelBack: a 1000x800 panel and a
    // 600x400 picture put it at (200, 200).
    PanelImage->resize(scene_.background.size());
    PanelImage->move(Trunc(PanelBack->width() * 0.5 - PanelImage->width() * 0.5),
                     Trunc(PanelBack->height() * 0.5 - PanelImage->height() * 0.5));

    // The overlays start clear: no picture at all rather than a white one of
    // the photo's size, which the two controls would each copy again.
    Image1->SetPicture(QImage());
    Image3->SetPicture(QImage());

    PageControlRight->setTabText(PageControlRight->indexOf(TabSheetMat), QStringLiteral("材料"));
    PageControlRight->setTabText(PageControlRight->indexOf(TabSheetModel), QStringLiteral("模型"));

    // With arguments, the start document's path goes to EmptyTemporaryFolder; without, an empty
    // string does.
    EmptyTemporaryFolder(options_.arguments.isEmpty() ? QString() : StartDocumentPath(options_.arguments));
}

void TFormMain::FormShow()
{
    // The working area has its real size only now that the window is shown.
    view_.LayOutClientArea();
    CentrePanelImage();
    // Sets the label panel's right edge on the right panel's left edge, keeping its height.
    PanelBiaoqian->move(PageControlRight->x() - PanelBiaoqian->width(), PanelBiaoqian->y());
    // Zoom returns to 100%, and the background is read back from Image2 after that zoom is
    // applied.
    zoom = 1.0f;
    Image2->SetZoom(zoom);
    scene_.background = ToScenePicture(Image2->Picture());
    LabelHelp->setText(kHintStart);
}

void TFormMain::OpenStartDocument()
{
    const QString path = StartDocumentPath(options_.arguments);
    bool opened = false;
    // KindOfStartDocument picks the reader from the path; for None nothing is read and opened
    // stays false.
    switch (KindOfStartDocument(path)) {
    case StartDocumentKind::Template:
        opened = neighbours_->LoadTemplateDocument(*this, path);
        break;
    case StartDocumentKind::Model:
        opened = neighbours_->OpenModelAsDocument(*this, path);
        break;
    case StartDocumentKind::None:
        break;
    }
    // A refused start document leaves the starting hint.
    if (opened) LabelHelp->setText(kHintDocument);
}

void TFormMain::AfterFirstPaint()
{
    // The start document is read once the window stands on the screen: its
    // pictures and render would otherwise hold back the first paint.
    OpenStartDocument();
    if (CppWebBrowserAd) {
        qCInfo(lcStartup, "advert page requested");
        NavigatePost(*CppWebBrowserAd, advertPage, {});
    }
    // Looks up the newest material and, when its pattern file exists under the program's product
    // maps folder, shows its picture as the current product. The query is closed whether or not a
    // row was found.
    if (DataModule_Manager) {
        TDataModule_Manager &module = *DataModule_Manager;
        OpenConnection(module.ADOConnectionLocal);
        if (OpenNewestMaterial(module.QuerySelect)) {
            const QString number = module.QuerySelect.FieldByName(QStringLiteral("PartsNumber")).AsString();
            // A number that is no plain file name is never joined into a path.
            const QString pattern = IsPlainFileName(number)
                                        ? ProgramPath(QStringLiteral("\\product\\maps\\") + number + QStringLiteral(".h2d"))
                                        : QString();
            if (!pattern.isEmpty() && QFileInfo(pattern).isFile()) {
                if (std::optional<QImage> picture = neighbours_->ReadPatternFile(*this, pattern, productTolerance))
                    ImageParts->SetPicture(*picture);
            }
        }
        module.QuerySelect.Close();
    }
    // Armed last, as in tavdesk: a start document's message box runs a loop
    // of its own, which must not offer the library while it stands.
    if (options_.arguments.isEmpty()) TimerShowWeb->start();
}

void TFormMain::TimerShowWebTimer()
{
    // Stopping a single-shot timer here keeps a restart from firing while the library dialog is
    // open.
    TimerShowWeb->stop();
    // Held while ToolButtonSampleClick runs, through the modal library dialog and any template it
    // loads.
    const CallingWindow calling(*this);
    neighbours_->ToolButtonSampleClick(*this);
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    // If the guarded query does not finish, allow stays false and the window stays open.
    bool allow = false;
    RunGuarded([&] { allow = FormCloseQuery(); });
    if (allow)
        event->accept();
    else
        event->ignore();
}

bool TFormMain::FormCloseQuery()
{
    // A scene without regions closes without asking.
    if (scene_.RegionCount() == 0) return true;
    bool close = true;
    // Yes saves first and closes only when the save succeeded; Cancel keeps the window; No and any
    // other answer close without saving.
    switch (prompts().Ask(kCloseQuestion, kPromptCaption, Buttons::YesNoCancel, Icon::Question)) {
    case Answer::Yes:
        // The window closes only once the scene is really on disk.
        close = NSaveTavFileClick();
        break;
    case Answer::Cancel:
        close = false;
        break;
    default:
        break;
    }
    // A changed outline colour is written to the settings file even when the close is cancelled.
    if (OutlineColorChanged) WriteSettingsFile(ProgramPath(kSettingsFile), OutlineColor);
    return close;
}

void TFormMain::FormDestroy()
{
    // The destructor can call this after it already ran, so it does its work once.
    if (destroyed_) return;
    destroyed_ = true;
    TimerShowWeb->stop();
    // No start document is kept aside at this call, unlike the one in FormCreate.
    EmptyTemporaryFolder();
}

void TFormMain::N9Click() { close(); }

// Chooses by a substring of the item's text: the About dialog runs modally with the build's title,
// and the other three open web pages.
void TFormMain::NAboutClick(const QString &caption)
{
    if (caption.contains(QStringLiteral("关于软件"))) {
        TFormAbout about(ApplicationTitle(options_.curtainBuild), this);
        prompts().ShowModal(about);
    } else if (caption.contains(QStringLiteral("棠溪网"))) {
        ShellOpen(WebServiceAddress());
    } else if (caption.contains(QStringLiteral("溪友论坛"))) {
        ShellOpen(WebServicePage(QStringLiteral("/bbs5")));
    } else if (caption.contains(QStringLiteral("视频教学"))) {
        ShellOpen(tutorialPage);
    }
}

// An application name T with document path p gives the caption T followed by two spaces and p;
// without a path the caption is T alone.
void TFormMain::UpdateCaption()
{
    const QString title = QCoreApplication::applicationName();
    setWindowTitle(scene_.documentPath.isEmpty() ? title : title + QStringLiteral("  ") + scene_.documentPath);
}

}  // namespace tav
