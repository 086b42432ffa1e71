/*
 * Builds a fixed 800×600 grid of six template slots, three columns by two rows, each made of a
 * thumbnail and a caption button, and pages through the templates that ReadSamplePage returns
 * under the style and room-type filters. LoadSamplePage is the only method that fills the slots.
 * It records PageNo and each slot's SampleID in SlotSampleIds, which clicks, the context menu and
 * deletion read back later. The first showing loads page 1 while ReloadPending is set; the filter
 * boxes, the page buttons and the jump box all go through LoadSamplePage. A pick stores the
 * document path in TemplatePath and ends the dialog, while the delete and staging menu actions
 * work on the template that was last right-clicked.
 */
#include "catalog/form_sample.h"
#include "platform/guarded_connect.h"

#include "catalog/character_filter.h"
#include "catalog/data_module.h"
#include "catalog/form_login.h"
#include "catalog/id_combo_box.h"
#include "catalog/login_rights.h"
#include "catalog/main_window_hint.h"
#include "catalog/schema_upgrades.h"
#include "catalog/template_library.h"
#include "catalog/web_service.h"
#include "platform/dialog_buttons.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/prompts.h"
#include "platform/wheel_focus.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QUrl>
#include <limits>

namespace tav {

TFormSample *FormSample = nullptr;

namespace {
// Horizontal pitch of the slot columns and the left edge of the first column; the three columns
// end at 40 + 3 × 240 = 760, just before the page-down button at 764.
constexpr int kSlotColumnWidth = 240;
constexpr int kSlotsLeft = 40;
}  // namespace

TSampleSlotImage::TSampleSlotImage(QWidget *parent) : QLabel(parent)
{
    setScaledContents(true);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    setFrameShape(QFrame::Box);
}

void TSampleSlotImage::SetPicture(const QImage &picture)
{
    // The original image is kept so that Picture().isNull() can tell whether the slot has a
    // thumbnail; SlotImageClick uses this to choose between picking and opening the web page.
    picture_ = picture;
    if (picture.isNull())
        clear();
    else
        setPixmap(QPixmap::fromImage(picture));
}

void TSampleSlotImage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) emit leftClicked();
    // The right press carries its global position, which the constructor uses to pop the menu up
    // where the user clicked.
    if (event->button() == Qt::RightButton) emit rightClicked(event->globalPosition().toPoint());
    // Accepted in every case, so presses on a thumbnail are not passed on to the dialog.
    event->accept();
}

bool IsPageJumpCharacter(QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); }

TFormSample::TFormSample(Options options, QWidget *parent) : QDialog(parent), options_(options)
{
    setObjectName(QStringLiteral("FormSample"));
    setWindowTitle(QStringLiteral("装修模板"));
    // Frameless only when the options ask for it; the size is fixed because every widget is placed
    // at absolute coordinates.
    if (!options_.framed) setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(800, 600);
    // The default opens the URL with the desktop's handler; the program may replace it, and
    // SlotImageClick skips the call when it is empty.
    OpenWebPage = [](const QString &url) { QDesktopServices::openUrl(QUrl(url)); };

    PopupMenu1 = new QMenu(this);
    DeleteTemple = PopupMenu1->addAction(QStringLiteral("删除该模板"));
    DeleteTemple->setObjectName(QStringLiteral("DeleteTemple"));
    ConnectGuarded(DeleteTemple, &QAction::triggered, this, &TFormSample::DeleteTempleClick);
    // The staging action exists only with staging on; N1 stays null otherwise, and N1Click checks
    // the option again.
    if (options_.staging) {
        N1 = PopupMenu1->addAction(QStringLiteral("添加到更新"));
        N1->setObjectName(QStringLiteral("N1"));
        ConnectGuarded(N1, &QAction::triggered, this, &TFormSample::N1Click);
    }

    QFont bold = font();
    bold.setBold(true);
    QFont slotFont = bold;
    slotFont.setPixelSize(14);
    for (int i = 0; i < PageSize; ++i) {
        // Slot i sits in column i % 3 and row i / 3; for example slot 4 gets x = 40 + 1 × 240 =
        // 280 and y = 20 + 1 × 250 = 270, with the image at x + 20 and the button 158 pixels below
        // the image's top.
        const int x = kSlotsLeft + (i % 3) * kSlotColumnWidth;
        const int y = 20 + (i / 3) * 250;
        auto *image = new TSampleSlotImage(this);
        image->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        image->setGeometry(x + 20, y, 200, 150);
        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("SpeedButton%1").arg(i + 1));
        button->setGeometry(x + 2, y + 158, 236, 33);
        button->setFont(slotFont);
        button->setFlat(true);
        // Buttons start disabled; LoadSamplePage enables only the slots it fills.
        button->setEnabled(false);
        SlotImages[i] = image;
        SlotButtons[i] = button;
        connect(image, &TSampleSlotImage::leftClicked, this, [this, i] { RunGuarded([&] { SlotImageClick(i); }); });
        // The slot's template is recorded before the menu opens, so the menu's actions use the
        // slot that was right-clicked. The menu also opens on an empty slot, where the cleared
        // MenuSampleId makes both actions do nothing.
        connect(image, &TSampleSlotImage::rightClicked, this, [this, i](const QPoint &at) {
            RunGuarded([&] { SlotImageRightClick(i); });
            PopupMenu1->popup(at);
        });
        // Each lambda captures its slot index by value, so one handler per action serves all six
        // slots.
        connect(button, &QPushButton::clicked, this, [this, i] { RunGuarded([&] { ChooseTemplate(i); }); });
    }

    SButtonPageUp = new QPushButton(QStringLiteral("<"), this);
    SButtonPageUp->setObjectName(QStringLiteral("SButtonPageUp"));
    SButtonPageUp->setGeometry(4, 200, 32, 60);
    SButtonPageDown = new QPushButton(QStringLiteral(">"), this);
    SButtonPageDown->setObjectName(QStringLiteral("SButtonPageDown"));
    SButtonPageDown->setGeometry(764, 200, 32, 60);
    SButtonClose = new QPushButton(QStringLiteral("关闭"), this);
    SButtonClose->setObjectName(QStringLiteral("SButtonClose"));
    SButtonClose->setGeometry(706, 556, 84, 32);

    auto *styleLabel = new QLabel(QStringLiteral("装修风格"), this);
    styleLabel->setGeometry(10, 522, 60, 24);
    ComboBoxStyle = new QComboBox(this);
    ComboBoxStyle->setObjectName(QStringLiteral("ComboBoxStyle"));
    ComboBoxStyle->setGeometry(70, 522, 130, 24);
    auto *roomLabel = new QLabel(QStringLiteral("房间类型"), this);
    roomLabel->setGeometry(210, 522, 60, 24);
    ComboBoxSales = new QComboBox(this);
    ComboBoxSales->setObjectName(QStringLiteral("ComboBoxSales"));
    ComboBoxSales->setGeometry(270, 522, 130, 24);
    LabelPage = new QLabel(this);
    LabelPage->setObjectName(QStringLiteral("LabelPage"));
    LabelPage->setFont(bold);
    LabelPage->setGeometry(410, 522, 110, 24);
    auto *jumpLabel = new QLabel(QStringLiteral("跳转到第"), this);
    jumpLabel->setGeometry(530, 522, 60, 24);
    EditJump = new QLineEdit(this);
    EditJump->setObjectName(QStringLiteral("EditJump"));
    EditJump->setGeometry(590, 522, 50, 24);
    EditJump->setValidator(new CharacterFilter(IsPageJumpCharacter, EditJump));
    auto *pageLabel = new QLabel(QStringLiteral("页"), this);
    pageLabel->setGeometry(644, 522, 20, 24);

    ConnectGuarded(SButtonPageUp, &QPushButton::clicked, this, &TFormSample::SButtonPageUpClick);
    ConnectGuarded(SButtonPageDown, &QPushButton::clicked, this, &TFormSample::SButtonPageDownClick);
    ConnectGuarded(SButtonClose, &QPushButton::clicked, this, &TFormSample::SButtonCloseClick);
    ConnectGuarded(EditJump, &QLineEdit::returnPressed, this, &TFormSample::EditJumpEnter);
    // The slots are pressed by a click only: Enter in the page box jumps.
    SetDialogDefaultButton(*this, nullptr);

    // FormCreate fills the filter boxes before their change signals are connected, so filling them
    // starts no FilterChange and no page read.
    FormCreate();
    for (QComboBox *filter : {ComboBoxStyle, ComboBoxSales}) WheelOnlyWithFocus(filter);
    ConnectGuarded(ComboBoxStyle, &QComboBox::currentIndexChanged, this, &TFormSample::FilterChange);
    ConnectGuarded(ComboBoxSales, &QComboBox::currentIndexChanged, this, &TFormSample::FilterChange);
}

void TFormSample::FormCreate()
{
    AddSampleColumns(DataModule());
    FillIdBox(ComboBoxSales, QStringLiteral("select * from TableRoomType"), QStringLiteral("RTypeName"),
              QStringLiteral("RTypeID"), QStringLiteral("--所有类型--"));
    FillIdBox(ComboBoxStyle, QStringLiteral("select * from TableStyle"), QStringLiteral("StyleName"),
              QStringLiteral("StyleID"), QStringLiteral("--所有风格--"));
}

void TFormSample::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) RunGuarded([this] { FormShow(); });
}

void TFormSample::FormShow()
{
    // Only the first showing, or one after ReloadPending has been set again, reloads; otherwise
    // the dialog keeps the page it showed last.
    if (!ReloadPending) return;
    LoadSamplePage(1);
    // Cleared only after the load, so a load that throws leaves it set and the next showing tries
    // again.
    ReloadPending = false;
}

void TFormSample::ResetSampleSlots()
{
    for (int i = 0; i < PageSize; ++i) {
        SlotButtons[i]->setText(QString());
        // Also releases a caption button that was left shown as pressed.
        SlotButtons[i]->setDown(false);
        SlotButtons[i]->setEnabled(false);
        SlotImages[i]->SetPicture(QImage());
        // An empty slot names no template, so its menu cannot act on one
        // that has left the page.
        SlotSampleIds[i].clear();
    }
}

void TFormSample::LoadSamplePage(int page)
{
    // rowCount is the number of templates matching the filters and is used for the page count;
    // entries holds the templates of the requested page.
    const SamplePage read =
        ReadSamplePage(DataModule(), {ChosenId(ComboBoxStyle), ChosenId(ComboBoxSales)}, page);
    // No template matches the filters at all, so every slot is emptied.
    if (read.rowCount == 0) {
        ResetSampleSlots();
        return;
    }
    // A page past the end changes nothing: page-down on the last page, or too large a jump, keeps
    // the current page. After a filter change the slots are emptied instead, since they still show
    // templates of the old filter.
    if (read.entries.empty()) {
        if (FilterChanged) ResetSampleSlots();
        return;
    }
    // Only a load that yields entries clears the pending filter change.
    FilterChanged = false;
    ResetSampleSlots();
    PageNo = page;
    LabelPage->setText(QStringLiteral("当前页:%1/%2").arg(page).arg(SamplePageCount(read.rowCount)));
    // Bounded by both counts, so a page with more than six entries fills only the six slots.
    for (size_t i = 0; i < read.entries.size() && i < SlotButtons.size(); ++i) {
        SlotButtons[i]->setText(read.entries[i].name);
        SlotButtons[i]->setEnabled(true);
        SlotSampleIds[i] = read.entries[i].sampleId;
        SlotImages[i]->SetPicture(read.entries[i].thumbnail);
    }
}

void TFormSample::ChooseTemplate(int slot)
{
    const QString id = SlotSampleIds.at(slot);
    // An empty slot names no template, so there is nothing to pick.
    if (id.isEmpty()) return;
    const QString path = TemplateDocumentOf(DataModule(), id);
    // The template's document must exist as a regular file; otherwise a message is shown and the
    // dialog stays open.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        ShowMessage(kTemplateMissing);
        return;
    }
    TemplatePath = path;
    // The main window's hint is set on a pick and on the close button, but not when the close box
    // ends the dialog.
    SetHint();
    done(1);
}

void TFormSample::SlotImageClick(int slot)
{
    if (!SlotImages.at(slot)->Picture().isNull()) {
        ChooseTemplate(slot);
        return;
    }
    // A slot without a thumbnail opens a fixed page of the web service instead of picking.
    if (OpenWebPage) OpenWebPage(WebServicePage(QStringLiteral("/software/tavline/")));
}

void TFormSample::SlotImageRightClick(int slot)
{
    MenuSampleId = SlotSampleIds.at(slot);
    // The document path is looked up now so that N1Click can name it in its failure message.
    MenuTemplatePath = MenuSampleId.isEmpty() ? QString() : TemplateDocumentOf(DataModule(), MenuSampleId);
}

// There is no upper check here, because LoadSamplePage ignores a page beyond the last one.
void TFormSample::SButtonPageDownClick() { LoadSamplePage(PageNo + 1); }

void TFormSample::SButtonPageUpClick()
{
    if (PageNo > 1) LoadSamplePage(PageNo - 1);
}

void TFormSample::SButtonCloseClick()
{
    SetHint();
    done(2);
}

void TFormSample::reject() { done(2); }

void TFormSample::FilterChange()
{
    FilterChanged = true;
    LoadSamplePage(1);
}

void TFormSample::EditJumpEnter()
{
    const QString text = EditJump->text();
    if (text.isEmpty() || text == QLatin1String("0")) {
        ShowMessage(QStringLiteral("请输入要跳转到的页面"));
        return;
    }
    // A number too large for a page lies beyond the last page all the same.
    int32_t page = 0;
    // For example, "12" loads page 12 if it exists, while "99999999999" does not convert and
    // becomes INT32_MAX, a page that never exists, so the shown page stays.
    LoadSamplePage(TryStrToInt(text, page) ? page : std::numeric_limits<int32_t>::max());
}

void TFormSample::DeleteTempleClick()
{
    // A right click on an empty slot leaves nothing to delete.
    if (MenuSampleId.isEmpty()) return;
    if (!FormSuperLogin) {
        ShowMessage(QStringLiteral("登录窗口尚未建立。"));
        return;
    }
    // Name and password from an earlier login are cleared before the login dialog may be shown.
    FormSuperLogin->EditUserName->clear();
    FormSuperLogin->EditUserPW->clear();
    const bool superUser = LoginRights().power == QLatin1String(kSuperUserPower);
    // The login is skipped only when the current user already holds superuser power and the
    // options do not ask every time; a login that does not end with 1 cancels the delete.
    if ((options_.deleteAsksLoginEveryTime || !superUser) && prompts().ShowModal(*FormSuperLogin) != 1) return;
    if (prompts().Ask(QStringLiteral("删除该模板文件后不能恢复，是否删除该模板文件?"), kPromptCaption, Buttons::YesNo,
                      Icon::Question) != Answer::Yes)
        return;
    TDataModule_Manager &module = DataModule();
    DeleteTemplate(module, MenuSampleId);
    // The menu's target is cleared so that a repeated menu action cannot name the deleted
    // template.
    MenuSampleId.clear();
    MenuTemplatePath.clear();
    int page = options_.deleteShowsFirstPage ? 1 : PageNo;
    // The last template of the last page gone: that page no longer exists,
    // and the page before it is shown instead of the deleted template.
    const SamplePage read =
        ReadSamplePage(module, {ChosenId(ComboBoxStyle), ChosenId(ComboBoxSales)}, page);
    // Deleting the only template on the last page leaves that page without entries while rowCount
    // is still positive, so the last page that still exists is loaded instead.
    if (read.rowCount > 0 && read.entries.empty()) page = SamplePageCount(read.rowCount);
    LoadSamplePage(page);
}

void TFormSample::N1Click()
{
    // The option is checked again because the slot is public, even though its menu action exists
    // only with staging on.
    if (!options_.staging || MenuSampleId.isEmpty()) return;
    if (!CheckCatalogueRights(QStringLiteral("对不起，你没有添加更新的权限!"))) return;
    // The staging folders are made before the question, so clearing them acts on folders that
    // exist; answering No keeps earlier staged templates and adds this one to them.
    MakeTemplateStagingFolders();
    if (prompts().Ask(QStringLiteral("是否要清空原先更新中所有模板文件?"), kPromptCaption, Buttons::YesNo,
                      Icon::Question) == Answer::Yes)
        ClearTemplateStagingFolders();
    switch (StageTemplate(DataModule(), MenuSampleId)) {
    case StageOutcome::Staged:
        ShowMessage(QStringLiteral("添加1个模板到更新。"));
        break;
    case StageOutcome::DatabaseNotCopied:
        ShowMessage(QStringLiteral("无法复制产品数据库到更新文件夹。"));
        break;
    case StageOutcome::DocumentNotCopied:
        ShowMessage(QStringLiteral("无法复制模板文件到更新文件夹：%1").arg(MenuTemplatePath));
        break;
    }
}

void TFormSample::SetHint()
{
    // With no main window hint attached, nothing is set.
    if (MainHint) MainHint->SetHintText(kSampleHint);
}

}  // namespace tav
