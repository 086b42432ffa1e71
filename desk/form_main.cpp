/*
 * Builds and runs the design program's main window. The constructor builds the top bar, picture
 * area, right panel, bottom bar and menus in that order, hooks the view, and then runs FormCreate,
 * which binds the imaging library and sets up the scene pictures. FormShow lays out the client
 * area once the window has its real size, and AfterFirstPaint loads the start document, merges
 * packages, shows the newest material and arms a one-second timer that opens the local template
 * dialog. Closing asks whether to save a scene that has regions, and one application-wide event
 * filter routes keys, list events and picture mouse events through the window.
 */
#include "desk/form_main.h"

#include "catalog/advert_banner.h"
#include "catalog/character_filter.h"
#include "catalog/connection.h"
#include "catalog/data_module.h"
#include "catalog/form_sample.h"
#include "catalog/navigate_post.h"
#include "catalog/newest_material.h"
#include "catalog/query.h"
#include "catalog/web_browser.h"
#include "catalog/web_service.h"
#include "desk/desk_rendering.h"
#include "placement/product_choice.h"
#include "view/menu_items.h"
#include "view/tool_bar_look.h"
#include "render/form_effect.h"
#include "platform/bitmap.h"
#include "platform/errors.h"
#include "platform/guarded_connect.h"
#include "platform/input_state.h"
#include "platform/numbers.h"
#include "platform/program_folder.h"
#include "platform/program_launch.h"
#include "platform/prompts.h"
#include "platform/shell_open.h"
#include "platform/user_change.h"
#include "platform/wheel_focus.h"
#include "render/imaging_library.h"
#include "render/picture_image.h"
#include "render/renderer.h"
#include "scene/pattern_file.h"
#include "scene/template_document.h"
#include "scene/temp_folder.h"
#include "scene/text_helpers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tav::desk {

// Set by the constructor and cleared by the destructor only while it still points at that window,
// so destroying an older window never clears a newer one's pointer.
TFormMain *FormMain = nullptr;

namespace {

// The 50-pixel banner plus the row's 3-pixel top and bottom margins: 3 + 50 + 3 = 56.
constexpr int kTopBarHeight = 56;

// The banner of the top bar: a soft gradient the command buttons stand on.
QImage BannerPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    // The gradient runs from y 0 to y height and is constant across each row, so the 8-wide
    // ImageBlank picture matches the 850-wide banner row for row.
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, QColor(0x2C, 0x4A, 0x6E));
    gradient.setColorAt(1, QColor(0x18, 0x2C, 0x44));
    painter.fillRect(picture.rect(), gradient);
    return picture;
}

// A style sheet that paints the frame in the colour's #rrggbb name inside a grey one-pixel border;
// the swatch ShapeColor uses it.
QString ColourStyle(const QColor &c)
{
    return QStringLiteral("background:%1; border:1px solid #606060;").arg(c.name());
}

}  // namespace

SceneViewSettings DeskViewSettings()
{
    // The picture panel's bevel takes a pixel on each side, around the pictures.
    // A picture model's side handles turn it on a click and move its side on
    // a drag, never both.
    return {.layout = kDeskViewLayout,
            .rendering = kDeskRendering,
            .pictureBevel = 1,
            .pictureSideHandles = PictureSideHandles::DragOrTurn};
}

TFormMain::TFormMain(Options options, QWidget *parent)
    : QMainWindow(parent), SceneViewForm(DeskViewSettings()), options_(std::move(options))
{
    // Ctrl+Z undoes once per press of Control: the keyboard is watched from
    // the start, or the first press of a run goes unseen.
    RealInputState();
    setObjectName(QStringLiteral("FormMain"));
    // Both page addresses are resolved once, here: the advert banner navigates to advertPage after
    // the first paint, and the video button opens videoPage.
    advertPage = WebServicePage(QStringLiteral("/tavline/ss.asp"));
    videoPage = WebServicePage(QStringLiteral("/demo/tavdeskpro.htm"));

    // Zero margins and spacing let the top bar, client area and bottom bar meet without gaps and
    // touch the window's edges.
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Panel3 only exists once BuildTopBar has run, so the column adds it afterwards.
    BuildTopBar();
    column->addWidget(Panel3);
    clientArea_ = new QWidget(central);
    // Stretch 1 gives the client area every pixel of height that the fixed-height top bar and the
    // bottom bar leave.
    column->addWidget(clientArea_, 1);
    BuildPictureArea();
    BuildRightPanel();
    // The view lays out the picture area and the group box that BuildRightPanel made inside
    // clientArea_, so the box is handed over after it exists.
    view_.SetRightPanel(GroupBoxRight);
    BuildBottomBar();
    column->addWidget(PanelBottom);
    setCentralWidget(central);
    // Menus come after the right panel: BuildMenus wires the region list's context menu and the
    // reflection box, which the right panel's build has already laid out.
    BuildMenus();
    BuildViewHooks();
    BuildProductHandlers();
    BuildModelCommands();
    ConnectColoursOutputsAndWeb();

    TimerShowWeb = new QTimer(this);
    TimerShowWeb->setObjectName(QStringLiteral("TimerShowWeb"));
    // Single-shot, 1000 ms: AfterFirstPaint starts it once, and its timeout opens the local
    // template dialog a second after the start steps.
    TimerShowWeb->setSingleShot(true);
    TimerShowWeb->setInterval(1000);
    ConnectGuarded(TimerShowWeb, &QTimer::timeout, this, &TFormMain::TimerShowWebTimer);

    // One application filter gives the window every key before the focused
    // control and the picture's mouse.
    qApp->installEventFilter(this);

    resize(1366, 768);
    // The global is set before FormCreate runs, so any code FormCreate reaches through FormMain
    // already finds this window.
    FormMain = this;
    // FormCreate runs last, once every control exists, because it sets the pictures of Image1,
    // Image2 and Image3 and sizes PanelImage inside PanelBack.
    RunGuarded([this] { FormCreate(); });
}

TFormMain::~TFormMain()
{
    // Undoes the constructor's qApp filter, so the application stops passing its events to a
    // window that is being destroyed.
    qApp->removeEventFilter(this);
    if (FormMain == this) FormMain = nullptr;
}

// --- building ------------------------------------------------------------------------

void TFormMain::BuildTopBar()
{
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedHeight(kTopBarHeight);
    auto *row = new QHBoxLayout(Panel3);
    row->setContentsMargins(0, 3, 0, 3);
    row->setSpacing(0);
    ImageBanner = new TImage(Panel3);
    ImageBanner->setObjectName(QStringLiteral("ImageBanner"));
    // The banner's size and its picture's size are the same, 850 by 50, so the gradient fills the
    // banner exactly.
    ImageBanner->setFixedSize(850, 50);
    ImageBanner->SetPicture(BannerPicture(850, 50));
    row->addWidget(ImageBanner);
    ImageBlank = new TImage(Panel3);
    ImageBlank->setObjectName(QStringLiteral("ImageBlank"));
    ImageBlank->SetPicture(BannerPicture(8, 50));
    ImageBlank->setMinimumHeight(50);
    // Stretch 1 gives ImageBlank the rest of the row's width beyond the fixed banner and any
    // advert banner.
    row->addWidget(ImageBlank, 1);

    // The command buttons stand on the banner, each with its label below.
    SetToolBarLook(*ImageBanner, ToolBarGround::Dark);
    // The layout is set on ImageBanner itself, so the buttons are its children and are drawn over
    // its gradient.
    auto *buttons = new QHBoxLayout(ImageBanner);
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->setSpacing(2);
    auto button = [&](const QString &name, const QString &text, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(ImageBanner);
        b->setObjectName(name);
        b->setText(text);
        b->setIcon(style()->standardIcon(icon));
        b->setIconSize(QSize(20, 20));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        // 46 pixels high, each button fits inside the 50-high banner; eight buttons of 64 with
        // seven 2-pixel gaps and 8-pixel margins take 512 + 14 + 16 = 542 of its 850 pixels.
        b->setFixedSize(64, 46);
        // White captions on the banner: a focus frame would hide them.
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
        return b;
    };
    SpeedButtonLocalTemp = button(QStringLiteral("SpeedButtonLocalTemp"), QStringLiteral("本地模板"), QStyle::SP_DirHomeIcon);
    SpeedButtonWebTemp = button(QStringLiteral("SpeedButtonWebTemp"), QStringLiteral("网上模板"), QStyle::SP_DriveNetIcon);
    SpeedButtonOpenFile = button(QStringLiteral("SpeedButtonOpenFile"), QStringLiteral("打开方案"), QStyle::SP_DialogOpenButton);
    SpeedButtonSaveFile = button(QStringLiteral("SpeedButtonSaveFile"), QStringLiteral("保存方案"), QStyle::SP_DialogSaveButton);
    // Created without a caption: it takes LabelAdd's text below once the label exists.
    SpeedButtonAdd = button(QStringLiteral("SpeedButtonAdd"), QString(), QStyle::SP_FileDialogDetailedView);
    SpeedButtonPuzhuan = button(QStringLiteral("SpeedButtonPuzhuan"), QStringLiteral("铺贴设计"), QStyle::SP_FileDialogListView);
    SpeedButtonTotal = button(QStringLiteral("SpeedButtonTotal"), QStringLiteral("产品统计"), QStyle::SP_FileDialogInfoView);
    SpeedButtonSavePic = button(QStringLiteral("SpeedButtonSavePic"), QStringLiteral("保存效果"), QStyle::SP_DriveFDIcon);
    buttons->addStretch(1);
    // The button's caption is its label, which the lighting-firm edition renames.
    LabelAdd = new QLabel(QStringLiteral("材料编辑"), this);
    LabelAdd->setObjectName(QStringLiteral("LabelAdd"));
    LabelAdd->hide();
    SpeedButtonAdd->setText(LabelAdd->text());
    ConnectGuarded(SpeedButtonLocalTemp, &QToolButton::clicked, this, &TFormMain::SpeedButtonLocalTempClick);
    ConnectGuarded(SpeedButtonOpenFile, &QToolButton::clicked, this, &TFormMain::SpeedButtonOpenFileClick);
    ConnectGuarded(SpeedButtonSaveFile, &QToolButton::clicked, this, &TFormMain::SpeedButtonSaveFileClick);

    if (options_.advertBrowser) {
        // The advert banner is as wide as the right panel and as high as the banner, 50; with
        // advertBrowser false, CppWebBrowserAd stays null and AfterFirstPaint skips it.
        CppWebBrowserAd = NewAdvertBanner(Panel3, QSize(kDeskViewLayout.rightPanelWidth, 50));
        row->addWidget(CppWebBrowserAd);
    }
}

void TFormMain::BuildRightPanel()
{
    GroupBoxRight = new QGroupBox(clientArea_);
    GroupBoxRight->setObjectName(QStringLiteral("GroupBoxRight"));
    auto *column = new QVBoxLayout(GroupBoxRight);
    column->setContentsMargins(3, 2, 3, 2);
    column->setSpacing(2);

    auto *regions = new QGroupBox(QStringLiteral("装饰部位"), GroupBoxRight);
    auto *regionColumn = new QVBoxLayout(regions);
    regionColumn->setContentsMargins(3, 2, 3, 2);
    regionColumn->setSpacing(2);
    // The view builds the region list inside this box; ListBoxPoly is used only after that call.
    view_.MakeRegionList(regions);
    ListBoxPoly->setToolTip(QStringLiteral("点击选择操作区域"));
    regionColumn->addWidget(ListBoxPoly, 1);
    auto *lightRow = new QHBoxLayout;
    lightRow->addWidget(new QLabel(QStringLiteral("亮度调整"), regions));
    view_.MakeBrightness(regions);
    EditLighten->setFixedWidth(36);
    lightRow->addWidget(TrackBarLight, 1);
    lightRow->addWidget(EditLighten);
    regionColumn->addLayout(lightRow);
    // Stretch 1 on the regions box lets the region list take the right panel's spare height, while
    // the other boxes keep their natural height.
    column->addWidget(regions, 1);

    auto *products = new QGroupBox(QStringLiteral("产品"), GroupBoxRight);
    auto *productRow = new QHBoxLayout(products);
    productRow->setContentsMargins(3, 2, 3, 2);
    BitBtnParts = new QPushButton(QStringLiteral("选择材料"), products);
    BitBtnParts->setObjectName(QStringLiteral("BitBtnParts"));
    BitBtnModel = new QPushButton(QStringLiteral("选择模型"), products);
    BitBtnModel->setObjectName(QStringLiteral("BitBtnModel"));
    productRow->addWidget(BitBtnParts);
    productRow->addWidget(BitBtnModel);
    column->addWidget(products);

    auto *info = new QGroupBox(QStringLiteral("产品信息"), GroupBoxRight);
    auto *grid = new QGridLayout(info);
    grid->setContentsMargins(3, 2, 3, 2);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(1);
    Panel1 = new QWidget(info);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedSize(86, 86);
    ImageParts = NewProductPicture(Panel1);
    ImageParts->setGeometry(0, 0, 86, 86);
    // A flat light picture stands in the product picture until ShowNewestMaterial or a catalogue
    // pick replaces it.
    QImage sample(86, 86, QImage::Format_RGB32);
    sample.fill(QColor(0xE8, 0xE0, 0xD0));
    ImageParts->SetPicture(sample);
    grid->addWidget(Panel1, 0, 0);
    LabelName = new QLabel(QStringLiteral("名称："), info);
    LabelName->setObjectName(QStringLiteral("LabelName"));
    LabelNumber = new QLabel(QStringLiteral("编号："), info);
    LabelNumber->setObjectName(QStringLiteral("LabelNumber"));
    LabelPrice = new QLabel(QStringLiteral("价格："), info);
    LabelPrice->setObjectName(QStringLiteral("LabelPrice"));
    // The price label is hidden and never placed in the grid, though ShowNewestMaterial still sets
    // its text.
    LabelPrice->hide();
    LabelFact = new QLabel(QStringLiteral("销售商："), info);
    LabelFact->setObjectName(QStringLiteral("LabelFact"));
    // The description takes the box's whole width below the picture, where
    // a name or seller of the catalogue reads whole on one line; a longer
    // one goes on to the next rather than lose its end.
    int row = 1;
    for (QLabel *label : {LabelName, LabelNumber, LabelFact}) {
        label->setWordWrap(true);
        grid->addWidget(label, row++, 0, 1, 2);
    }
    auto *sizeRow = new QHBoxLayout;
    // Both size boxes start at 600 millimetres, the PartsSpecs size of the sample product.
    EditPartsWidth = new QLineEdit(QStringLiteral("600"), info);
    EditPartsWidth->setObjectName(QStringLiteral("EditPartsWidth"));
    EditPartsHeight = new QLineEdit(QStringLiteral("600"), info);
    EditPartsHeight->setObjectName(QStringLiteral("EditPartsHeight"));
    for (QLineEdit *edit : {EditPartsWidth, EditPartsHeight}) {
        edit->setFixedWidth(40);
        // Whole millimetres: typed or pasted, only the digits stay.
        edit->setValidator(new CharacterFilter(IsDigitCharacter, edit));
    }
    sizeRow->addWidget(EditPartsWidth);
    sizeRow->addWidget(new QLabel(QStringLiteral("×"), info));
    sizeRow->addWidget(EditPartsHeight);
    sizeRow->addStretch(1);
    grid->addLayout(sizeRow, 0, 1, Qt::AlignTop);
    auto *reflectRow = new QHBoxLayout;
    view_.MakeReflection(info);
    EditReflect->setFixedWidth(36);
    reflectRow->addWidget(LabelReflect);
    reflectRow->addWidget(TrackBarReflect, 1);
    reflectRow->addWidget(EditReflect);
    grid->addLayout(reflectRow, row, 0, 1, 2);
    column->addWidget(info);

    auto *laying = new QHBoxLayout;
    CheckBoxFit = new QCheckBox(QStringLiteral("整铺"), GroupBoxRight);
    CheckBoxMirror = new QCheckBox(QStringLiteral("镜像"), GroupBoxRight);
    ComboBoxRot = new QComboBox(GroupBoxRight);
    // The items are not in order of size: index 2 holds 45 and index 4 holds 180, so an index does
    // not map to an angle by any fixed step.
    ComboBoxRot->addItems({"0", "90", "45", "135", "180", "270"});
    ComboBoxRot->setCurrentIndex(0);
    // Read when a material is laid: a wheel passing over it changes nothing.
    WheelOnlyWithFocus(ComboBoxRot);
    CheckBoxMix = new QCheckBox(QStringLiteral("叠加底图"), GroupBoxRight);
    CheckBoxMix->setChecked(true);
    // Checked and hidden, and never added to the laying row, so its value stays true unless code
    // changes it.
    CheckBoxMix->hide();
    laying->addWidget(CheckBoxFit);
    laying->addWidget(CheckBoxMirror);
    laying->addWidget(ComboBoxRot);
    column->addLayout(laying);

    auto *apply = new QHBoxLayout;
    view_.MakeLayingButtons(GroupBoxRight);
    // MakeLayingButtons creates BitBtnApply and SpeedButtonEffect; the apply button takes the
    // row's spare width.
    apply->addWidget(BitBtnApply, 1);
    apply->addWidget(SpeedButtonEffect);
    column->addLayout(apply);

    auto *colour = new QHBoxLayout;
    ShapeColor = new QFrame(GroupBoxRight);
    ShapeColor->setObjectName(QStringLiteral("ShapeColor"));
    ShapeColor->setFixedSize(24, 18);
    ShapeColor->setToolTip(QStringLiteral("点击选择颜色"));
    // Magenta is #ff00ff, the same colour swatchColour_ starts with, so the swatch and the stored
    // colour agree before any pick.
    ShapeColor->setStyleSheet(ColourStyle(QColor(Qt::magenta)));
    SButtonColor = new QToolButton(GroupBoxRight);
    SButtonColor->setObjectName(QStringLiteral("SButtonColor"));
    SButtonColor->setText(QStringLiteral("色卡"));
    RadioButtonFront = new QRadioButton(QStringLiteral("前景色"), GroupBoxRight);
    RadioButtonFront->setObjectName(QStringLiteral("RadioButtonFront"));
    RadioButtonFront->setChecked(true);
    // Both radio buttons share GroupBoxRight as their parent, so Qt's auto-exclusivity allows only
    // one to be checked, with "前景色" on at the start.
    RadioButtonBack = new QRadioButton(QStringLiteral("环境色"), GroupBoxRight);
    RadioButtonBack->setObjectName(QStringLiteral("RadioButtonBack"));
    colour->addWidget(ShapeColor);
    colour->addWidget(SButtonColor);
    colour->addWidget(RadioButtonFront);
    colour->addWidget(RadioButtonBack);
    colour->addStretch(1);
    column->addLayout(colour);
}

void TFormMain::BuildPictureArea()
{
    view_.BuildPictureArea(clientArea_);
    // PanelBack exists only after the view has built the picture area, which is why the frame
    // style is set here.
    PanelBack->setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

void TFormMain::BuildBottomBar()
{
    auto *bar = new QFrame(this);
    PanelBottom = bar;
    bar->setObjectName(QStringLiteral("PanelBottom"));
    bar->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 1, 6, 1);
    row->setSpacing(4);

    LabelStatus = new QLabel(QStringLiteral("映川家居 服务热线：400-000-0000"), bar);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    row->addWidget(LabelStatus);
    // MakeProgress creates LabelPro and ProgressBar1, which the row adds next.
    view_.MakeProgress(bar);
    ProgressBar1->setFixedWidth(110);
    row->addWidget(LabelPro);
    row->addWidget(ProgressBar1);

    PanelHelp = new QWidget(bar);
    PanelHelp->setObjectName(QStringLiteral("PanelHelp"));
    // Without auto-fill the palette's white Window colour would not be painted behind the hint.
    PanelHelp->setAutoFillBackground(true);
    QPalette white = PanelHelp->palette();
    white.setColor(QPalette::Window, Qt::white);
    PanelHelp->setPalette(white);
    auto *help = new QHBoxLayout(PanelHelp);
    help->setContentsMargins(4, 0, 4, 0);
    LabelHelp = new QLabel(QStringLiteral("操作提示区域"), PanelHelp);
    LabelHelp->setObjectName(QStringLiteral("LabelHelp"));
    LabelHelp->setStyleSheet(QStringLiteral("color:#FF0000;"));
    help->addWidget(LabelHelp);
    help->addStretch(1);
    // The hint panel's stretch of 1 takes the bar's spare width, pushing the buttons and the zoom
    // controls to the right.
    row->addWidget(PanelHelp, 1);

    SpeedButtonVedio = new QToolButton(bar);
    SpeedButtonVedio->setObjectName(QStringLiteral("SpeedButtonVedio"));
    SpeedButtonVedio->setText(QStringLiteral("视频教学"));
    SpeedButtonUndo = new QToolButton(bar);
    SpeedButtonUndo->setObjectName(QStringLiteral("SpeedButtonUndo"));
    SpeedButtonUndo->setText(QStringLiteral("撤销"));
    SpeedButtonClear = new QToolButton(bar);
    SpeedButtonClear->setObjectName(QStringLiteral("SpeedButtonClear"));
    SpeedButtonClear->setText(QStringLiteral("取消选择"));
    CheckBoxHelp = new QCheckBox(QStringLiteral("隐藏提示"), bar);
    CheckBoxHelp->setObjectName(QStringLiteral("CheckBoxHelp"));
    for (QWidget *w : std::initializer_list<QWidget *>{SpeedButtonVedio, SpeedButtonUndo, SpeedButtonClear, CheckBoxHelp})
        row->addWidget(w);
    ConnectGuarded(SpeedButtonVedio, &QToolButton::clicked, this, &TFormMain::SpeedButtonVedioClick);
    // The undo button runs the same UndoLastStep as the list's undo command.
    ConnectGuarded(SpeedButtonUndo, &QToolButton::clicked, this, &TFormMain::UndoLastStep);
    ConnectGuarded(SpeedButtonClear, &QToolButton::clicked, this, &TFormMain::SpeedButtonClearClick);
    ConnectGuarded(CheckBoxHelp, &QCheckBox::clicked, this, &TFormMain::CheckBoxHelpClick);

    row->addWidget(new QLabel(QStringLiteral("缩放"), bar));
    view_.MakeZoomControls(bar);
    EditScaleZoom->setFixedWidth(40);
    row->addWidget(EditScaleZoom);
    TrackBarScale->setFixedWidth(150);
    row->addWidget(TrackBarScale);
}

void TFormMain::BuildMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("删除装饰边缘线"));
    ConnectGuarded(N1, &QAction::triggered, this, &TFormMain::N1Click);
    // A custom context menu policy makes Qt emit customContextMenuRequested with list coordinates,
    // which are mapped to screen coordinates for the popup.
    ListBoxPoly->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListBoxPoly, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(ListBoxPoly->mapToGlobal(at)); });

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    AddMenuItems(*PopupMenu2, {{&NEditPoly, "编辑模板"},
                               {&SaveTemple, "保存为模板"},
                               {},
                               {&OpenFile, "打开方案"},
                               {&N3, "保存方案"},
                               {},
                               {&N2, "退出软件"}});
    ConnectGuarded(NEditPoly, &QAction::triggered, this, &TFormMain::NEditPolyClick);
    ConnectGuarded(OpenFile, &QAction::triggered, this, &TFormMain::SpeedButtonOpenFileClick);
    ConnectGuarded(N3, &QAction::triggered, this, &TFormMain::SpeedButtonSaveFileClick);
    ConnectGuarded(N2, &QAction::triggered, this, &TFormMain::N2Click);

    PopupMenuModel = new QMenu(this);
    PopupMenuModel->setObjectName(QStringLiteral("PopupMenuModel"));
    AddMenuItems(*PopupMenuModel, {{&NMirrorX, "横向镜像"},
                                   {&NMirrorY, "竖向镜像"},
                                   {&NResetModel, "重置模型"},
                                   {},
                                   {&NCopyModel, "复制模型"},
                                   {&NDeleteModel, "删除模型"},
                                   {&NFrameNext, "旋转角度"},
                                   {},
                                   {&NSetShadow, "阴影设置"},
                                   {&NLightSet, "灯光设置"}});
    // The rotate entry starts disabled.
    NFrameNext->setEnabled(false);
    ConnectGuarded(NDeleteModel, &QAction::triggered, this, &TFormMain::NDeleteModelClick);
    // Until a left click chooses another menu, a right click on the picture opens PopupMenu2.
    Image1Popup = PopupMenu2;

    // textEdited fires only for the user's typing, not for setText, so the program setting the box
    // does not run EditReflectChange again.
    ConnectGuarded(EditReflect, &QLineEdit::textEdited, this, &TFormMain::EditReflectChange);
    ConnectGuarded(ListBoxPoly, &QListWidget::clicked, this, &TFormMain::ListBoxPolyClick);
}

void TFormMain::BuildViewHooks()
{
    // A zoom change clears the selection outright, since the outline and handles were drawn at the
    // old zoom.
    view_.hooks.zoomChanged = [this] {
        // The outline and the handles stood where the old zoom put them.
        ClearSelection();
    };
    // Scrolling only moves the handles; passing false keeps the quad lines from being redrawn on
    // every scroll step.
    view_.hooks.scrolled = [this] { PlaceModelHandles(false); };
    view_.hooks.outlineRegion = [this](const TavPolygon &region) { DrawSelectionOverlay(region); };
}

// --- creation, showing, closing ----------------------------------------------------------

void TFormMain::FormCreate()
{
    QCoreApplication::setApplicationName(ApplicationTitle());
    setWindowTitle(ApplicationTitle());
    // Relative file paths used later resolve against the program's folder.
    QDir::setCurrent(ProgramFolder());

    libraryBound_ = BindImagingLibrary(ImagingBinding::Desk);
    // Nothing of the library may be called once a name failed; the program ends.
    if (!libraryBound_) return;

    // The temporary folder is emptied only once the library has bound.
    EmptyTemporaryFolder();

    // The background starts as a blank picture at the design size, 800 by 600 by default;
    // scenePicture and Image2 show that same picture.
    scene_.background = NewScenePicture(options_.designPicture.width(), options_.designPicture.height());
    scenePicture = scene_.background;
    Image2->SetPicture(scene_.background);
    // The panel's bevel takes a pixel on each side, around the pictures.
    PanelImage->resize(PanelSizeForZoom(scene_.background.size(), 1.0f));
    // Half the back panel minus half the picture panel centres it: a 1000-wide back and an
    // 802-wide panel give x = 500 - 401 = 99.
    PanelImage->move(Trunc(PanelBack->width() * 0.5 - PanelImage->width() * 0.5),
                     Trunc(PanelBack->height() * 0.5 - PanelImage->height() * 0.5));

    // One white picture sized to Image1 serves as the starting overlay for both Image1 and Image3.
    whiteOverlay = NewScenePicture(Image1->width(), Image1->height());
    Image1->SetPicture(whiteOverlay);
    Image3->SetPicture(whiteOverlay);
}

void TFormMain::FormShow()
{
    // The working area has its real size only now that the window is shown.
    view_.LayOutClientArea();
    CentrePanelImage();
    LabelHelp->hide();
    // PanelBiaoqian keeps its height on screen and moves so that its right edge meets the right
    // panel's left edge.
    PanelBiaoqian->move(GroupBoxRight->x() - PanelBiaoqian->width(), PanelBiaoqian->y());
}

void TFormMain::AfterFirstPaint()
{
    // The window stands on the screen at its maximised size by now: the
    // start document is centred in the view it is seen in, and its reading
    // and render, the merge and the database do not hold back the paint.
    if (CppWebBrowserAd) {
        qCInfo(lcStartup, "advert page requested");
        // Posted with no form fields; skipped in builds made with advertBrowser false.
        NavigatePost(*CppWebBrowserAd, advertPage, {});
    }
    const QString start = ProgramPath(kStartDocument);
    // Only an existing file is loaded, so a missing start document leaves the blank scene.
    if (QFileInfo(start).isFile()) LoadSchemeDocument(start);
    MergeUpdatePackages();
    ShowNewestMaterial();
    // Armed last: a message box above ran a loop of its own, which must not
    // offer the library before the start is complete.
    TimerShowWeb->start();
}

void TFormMain::MergeUpdatePackages()
{
    // An empty std::function would throw when called, so the merge runs only when one was
    // supplied.
    if (options_.mergeUpdatePackages) options_.mergeUpdatePackages();
}

void TFormMain::ShowNewestMaterial()
{
    // Without the data module there is no catalogue, and the sample product stays shown.
    if (!DataModule_Manager) return;
    TDataModule_Manager &module = *DataModule_Manager;
    TQuery &query = module.QuerySelect;
    // The query is closed on failure as well, so QuerySelect is never left open for its next user.
    if (!OpenNewestMaterial(query)) {
        query.Close();
        return;
    }
    // Every field is read before Close, because the fields belong to the open query.
    const QString name = query.FieldByName(QStringLiteral("PartsName")).AsString();
    const QString number = query.FieldByName(QStringLiteral("PartsNumber")).AsString();
    const QString price = query.FieldByName(QStringLiteral("PartsPrice")).AsString();
    const QString seller = query.FieldByName(QStringLiteral("SalesName")).AsString();
    const QString specs = query.FieldByName(QStringLiteral("PartsSpecs")).AsString();
    query.Close();
    LabelName->setText(QStringLiteral("名称：") + name);
    LabelNumber->setText(QStringLiteral("编号：") + number);
    LabelPrice->setText(QStringLiteral("价格：") + price);
    LabelFact->setText(QStringLiteral("品牌：") + seller);
    // Built in the same key=value& form as kSampleProductInfo, but without the price, which only
    // LabelPrice shows.
    productInfo = QStringLiteral("PartsName=") + name + QStringLiteral("&PartsNumber=") + number +
                  QStringLiteral("&SalesName=") + seller + QStringLiteral("&PartsSpecs=") + specs;
    // Laid at once, the material must come out at its own size, as it does
    // once picked from the catalogue.
    ShowProductSize(ProductSize(productInfo));
    // A number that is no plain file name is never joined into a path.
    if (!IsPlainFileName(number)) return;
    const QString pattern = ProgramPath(QStringLiteral("\\product\\maps\\") + number + QStringLiteral(".h2d"));
    const QString jpeg = ProgramPath(QStringLiteral("\\product\\maps\\") + number + QStringLiteral(".jpg"));
    // The .h2d pattern wins over the .jpg of the same number; if neither exists, or reading fails,
    // the current picture stays.
    if (QFileInfo(pattern).isFile()) {
        if (std::optional<QImage> picture = ReadPatternFile(pattern, colourTolerance))
            ImageParts->SetPicture(*picture);
    } else if (QFileInfo(jpeg).isFile()) {
        const QImage picture = LoadPicture(jpeg);
        if (!picture.isNull()) ImageParts->SetPicture(ToScenePicture(picture));
    }
}

void TFormMain::TimerShowWebTimer()
{
    // Painting now, before the modal dialog's loop starts, keeps the window from showing unpainted
    // behind it.
    repaint();
    TimerShowWeb->stop();
    // The calling-window object lives until the method returns, so it spans the whole template
    // dialog.
    const CallingWindow calling(*this);
    SpeedButtonLocalTempClick();
}

void TFormMain::SpeedButtonLocalTempClick()
{
    if (!FormSample) return;
    // Only a dialog result of 1 loads the chosen template; any other result leaves the scene as it
    // was.
    if (prompts().ShowModal(*FormSample) != 1) return;
    LoadSchemeDocument(FormSample->TemplatePath);
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    // allow stays false unless FormCloseQuery returns true, so the window stays open whenever the
    // guarded call does not finish with a yes.
    bool allow = false;
    RunGuarded([&] { allow = FormCloseQuery(); });
    if (allow) {
        // The timer is stopped so its pending shot cannot open the template dialog on a closing
        // window.
        TimerShowWeb->stop();
        event->accept();
    } else {
        event->ignore();
    }
}

bool TFormMain::FormCloseQuery()
{
    // A scene with no regions has nothing worth saving, so it closes without asking.
    if (scene_.RegionCount() == 0) return true;
    switch (prompts().Ask(kCloseQuestion, kPromptCaption, Buttons::YesNoCancel, Icon::Question)) {
    case Answer::Yes:
        // The window closes only once the scheme is really on disk.
        return SpeedButtonSaveFileClick();
    case Answer::No:
        return true;
    // Cancel, or any other answer, keeps the window open.
    default:
        return false;
    }
}

void TFormMain::FormResize()
{
    ScrollBarX->show();
    ScrollBarY->show();
}

void TFormMain::N2Click()
{
    // close() goes through closeEvent, so a scene with regions still gets the save question after
    // this yes.
    if (prompts().Ask(kExitQuestion, kPromptCaption, Buttons::YesNo, Icon::Question) == Answer::Yes) close();
}

void TFormMain::N1Click() { ClearSelection(); }

void TFormMain::SpeedButtonClearClick()
{
    // Disables the laying and effect buttons and clears only the list's selection; N1Click clears
    // the whole selection instead.
    BitBtnApply->setEnabled(false);
    SpeedButtonEffect->setEnabled(false);
    ClearListSelection();
}

void TFormMain::SpeedButtonVedioClick() { ShellOpen(videoPage); }

void TFormMain::NEditPolyClick()
{
    const QString document = ProgramPath(kHandOverDocument);
    // The template tool is checked for before the scheme is written, so a missing tool leaves no
    // handover file behind.
    if (!QFileInfo(OutsideProgramPath(QStringLiteral("tavforge"))).isFile()) {
        ShowMessage(kToolMissing);
        return;
    }
    // The scene is saved to the handover document, and the tool is started with that document's
    // path as its only argument.
    SaveSchemeDocument(document);
    QDir::setCurrent(ProgramFolder());
    // A failed start shows the same message as a missing tool.
    if (!StartProgramFromFolder(QStringLiteral("tavforge"), {document}, MissingProgram::Ignore))
        ShowMessage(kToolMissing);
}

// --- events -------------------------------------------------------------------------

bool TFormMain::eventFilter(QObject *watched, QEvent *event)
{
    // A key press acts once, where it first arrives: not again on its way
    // up through the parents of a control that left it.
    if (FurtherKeyDelivery(watched, *event)) return QMainWindow::eventFilter(watched, event);
    // Because the filter sits on qApp, it sees every object's events; list events are tried before
    // picture events, and a true result consumes the event.
    if (ListEvent(watched, event) || PictureEvent(watched, event)) return true;
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace tav::desk
