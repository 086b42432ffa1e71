/*
 * Builds the material-editor dialog and passes each user action to the MaterialEditor in editor_,
 * then shows its pictures and current entry again. A press on the effect picture asks for a colour
 * or a texture and paints the region clicked, using the typed tolerance and the mix check box. The
 * swatch, the colour-card button, the texture view and the scale bar instead revise the entry the
 * editor calls current. Handlers run through RunGuarded or ConnectGuarded. Colours travel as
 * 0x00BBGGRR values and become QColor only at the colour prompts and the swatch.
 */
#include "placement/form_matedit.h"
#include "platform/guarded_connect.h"

#include "catalog/form_color.h"
#include "placement/fitted_picture.h"
#include "platform/dialog_buttons.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "platform/user_change.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tav {

TFormMatedit *FormMatedit = nullptr;

namespace {

const QString kTextureFilter = QStringLiteral("选择文件 (*.jpg);;选择文件 (*.bmp)");
// Relative to the program folder; ProgramPath turns it into the file chooser's starting folder.
const QString kTextureFolder = QStringLiteral("\\product\\texture");

// The low byte is red, the next green, the third blue, and the top byte is ignored; 0x00336699
// gives red 0x99, green 0x66, blue 0x33.
QColor ToQColor(uint32_t colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

// Packs the colour back the way ToQColor unpacks it, with the top byte zero; alpha is dropped.
uint32_t FromQColor(const QColor &c)
{
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

}  // namespace

TFormMatedit::TFormMatedit(Options options, QWidget *parent) : QDialog(parent), options_(options)
{
    // The design-program layout adds a taller window, its own title and OK text, the colour-card
    // button, a disabled texture view and the hidden info group.
    const bool desk = options_.designProgram;
    setObjectName(QStringLiteral("FormMatedit"));
    setWindowTitle(desk ? QStringLiteral("材料图案编辑") : QStringLiteral("材料编辑"));
    setFixedSize(812, desk ? 584 : 578);

    auto *columns = new QHBoxLayout(this);
    columns->setContentsMargins(6, 6, 6, 6);

    GroupBox1 = new QGroupBox(QStringLiteral("编辑效果"), this);
    auto *matBox = new QVBoxLayout(GroupBox1);
    ImageMat = new FittedPictureView(GroupBox1);
    ImageMat->setObjectName(QStringLiteral("ImageMat"));
    ImageMat->setCursor(Qt::PointingHandCursor);
    ImageMat->setToolTip(QStringLiteral("点击选择颜色或纹理"));
    matBox->addWidget(ImageMat);
    columns->addWidget(GroupBox1, 1);

    auto *right = new QVBoxLayout;
    columns->addLayout(right);

    GroupBoxTex = new QGroupBox(QStringLiteral("原始花型"), this);
    GroupBoxTex->setFixedWidth(260);
    auto *texBox = new QVBoxLayout(GroupBoxTex);
    ImageTex = new FittedPictureView(GroupBoxTex);
    ImageTex->setObjectName(QStringLiteral("ImageTex"));
    ImageTex->setFixedHeight(180);
    // The source view only shows the pattern; disabled, it takes no clicks.
    ImageTex->setEnabled(false);
    texBox->addWidget(ImageTex);
    right->addWidget(GroupBoxTex);

    GroupBox3 = new QGroupBox(QStringLiteral("编辑类型"), this);
    auto *kind = new QHBoxLayout(GroupBox3);
    RadioButtonColor = new QRadioButton(QStringLiteral("颜色"), GroupBox3);
    // Starts in colour mode with shading on; these two controls decide how every paint and
    // revision is made.
    RadioButtonColor->setChecked(true);
    RadioButtonBmp = new QRadioButton(QStringLiteral("纹理"), GroupBox3);
    CheckBoxMix = new QCheckBox(QStringLiteral("叠加"), GroupBox3);
    CheckBoxMix->setChecked(true);
    SButtonReset = new QPushButton(QStringLiteral("初始效果"), GroupBox3);
    for (QWidget *w : std::initializer_list<QWidget *>{RadioButtonColor, RadioButtonBmp, CheckBoxMix, SButtonReset})
        kind->addWidget(w);
    right->addWidget(GroupBox3);

    GroupBoxWenli = new QGroupBox(QStringLiteral("当前选择"), this);
    auto *entry = new QGridLayout(GroupBoxWenli);
    entry->addWidget(new QLabel(QStringLiteral("颜色"), GroupBoxWenli), 0, 0);
    ShapeColor = new QFrame(GroupBoxWenli);
    ShapeColor->setObjectName(QStringLiteral("ShapeColor"));
    ShapeColor->setFixedSize(60, 24);
    // The swatch is a plain frame, so the event filter turns a left press on it into
    // ShapeColorMouseDown.
    ShapeColor->installEventFilter(this);
    // With the colour-card button the swatch keeps one column; without it, it spans both.
    if (desk) {
        entry->addWidget(ShapeColor, 0, 1);
        SButtonColor = new QPushButton(QStringLiteral("色卡"), GroupBoxWenli);
        SButtonColor->setObjectName(QStringLiteral("SButtonColor"));
        SButtonColor->setCursor(Qt::PointingHandCursor);
        entry->addWidget(SButtonColor, 0, 2);
    } else {
        entry->addWidget(ShapeColor, 0, 1, 1, 2);
    }
    entry->addWidget(new QLabel(QStringLiteral("纹理"), GroupBoxWenli), 1, 0);
    auto *texturePanel = new QFrame(GroupBoxWenli);
    texturePanel->setFrameShape(QFrame::StyledPanel);
    texturePanel->setFixedSize(90, 70);
    auto *stack = new QStackedLayout(texturePanel);
    // StackAll keeps the texture view and the "no texture" label both shown, and the view is
    // raised above the label.
    stack->setStackingMode(QStackedLayout::StackAll);
    ImageWenli = new FittedPictureView(texturePanel);
    ImageWenli->setObjectName(QStringLiteral("ImageWenli"));
    ImageWenli->setCursor(Qt::PointingHandCursor);
    ImageWenli->setToolTip(QStringLiteral("点击选择纹理文件"));
    LabelNoTexture = new QLabel(QStringLiteral("无纹理"), texturePanel);
    LabelNoTexture->setAlignment(Qt::AlignCenter);
    stack->addWidget(ImageWenli);
    stack->addWidget(LabelNoTexture);
    ImageWenli->raise();
    entry->addWidget(texturePanel, 1, 1, 1, 2);
    entry->addWidget(new QLabel(QStringLiteral("缩放"), GroupBoxWenli), 2, 0);
    TrackBarScale = new QSlider(Qt::Horizontal, GroupBoxWenli);
    // The scale is in percent, 10 to 500, starting at 100 to match EditScale's text.
    TrackBarScale->setRange(10, 500);
    TrackBarScale->setValue(100);
    TrackBarScale->setTickInterval(20);
    TrackBarScale->setTickPosition(QSlider::TicksBelow);
    entry->addWidget(TrackBarScale, 2, 1);
    EditScale = new QLineEdit(QStringLiteral("100"), GroupBoxWenli);
    // The number box only echoes the track bar; it is never typed into.
    EditScale->setEnabled(false);
    EditScale->setFixedWidth(44);
    auto *scaleRow = new QHBoxLayout;
    scaleRow->addWidget(EditScale);
    scaleRow->addWidget(new QLabel(QStringLiteral("%"), GroupBoxWenli));
    entry->addLayout(scaleRow, 2, 2);
    right->addWidget(GroupBoxWenli);

    auto *toleranceRow = new QHBoxLayout;
    toleranceRow->addWidget(new QLabel(QStringLiteral("容差："), this));
    EditTolerance = new QLineEdit(QStringLiteral("50"), this);
    // Digits only, empty text included; EditToleranceChange holds the value to 255 or below.
    EditTolerance->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    toleranceRow->addWidget(EditTolerance);
    right->addLayout(toleranceRow);

    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(new QLabel(QStringLiteral("处理进度"), this));
    ProgressBar = new QProgressBar(this);
    // The bar is driven by editor_.progress in percent.
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    progressRow->addWidget(ProgressBar);
    right->addLayout(progressRow);
    right->addStretch(1);

    if (desk) {
        // The main window reads the name after OK; the group itself is never shown.
        GroupBoxInfo = new QGroupBox(QStringLiteral("产品信息"), this);
        auto *info = new QGridLayout(GroupBoxInfo);
        EditPartsName = new QLineEdit(QStringLiteral("新材料"), GroupBoxInfo);
        EditPartsSpecs = new QLineEdit(QStringLiteral("600*600"), GroupBoxInfo);
        EditPartsName->setReadOnly(true);
        EditPartsSpecs->setReadOnly(true);
        SButtonSave = new QPushButton(QStringLiteral("加入产品库"), GroupBoxInfo);
        info->addWidget(EditPartsName, 0, 0);
        info->addWidget(EditPartsSpecs, 1, 0);
        info->addWidget(SButtonSave, 2, 0);
        GroupBoxInfo->setVisible(false);
        right->addWidget(GroupBoxInfo);
        // In the design program the texture view cannot be clicked, so textures come in only
        // through the effect picture.
        ImageWenli->setEnabled(false);
    }
    SpeedButtonOK = new QPushButton(desk ? QStringLiteral("应用到场景") : QStringLiteral("选定"), this);
    right->addWidget(SpeedButtonOK);

    SetSwatch(0xFFFFFF);
    // The editor reports progress through this callback; at 0 the dialog is repainted immediately
    // rather than on a later update.
    editor_.progress = [this](int percent) {
        ProgressBar->setValue(percent);
        if (percent == 0) repaint();
    };

    // The point arrives in ImageMat's coordinates; ImageMatMouseDown maps it to a picture pixel.
    connect(ImageMat, &FittedPictureView::pressed, this,
            [this](QPoint at) { RunGuarded([&] { ImageMatMouseDown(at); }); });
    ConnectGuarded(ImageWenli, &FittedPictureView::clicked, this, &TFormMatedit::ImageWenliClick);
    ConnectGuarded(SButtonReset, &QPushButton::clicked, this, &TFormMatedit::SButtonResetClick);
    ConnectGuarded(SpeedButtonOK, &QPushButton::clicked, this, &TFormMatedit::SpeedButtonOKClick);
    if (SButtonColor) ConnectGuarded(SButtonColor, &QPushButton::clicked, this, &TFormMatedit::SButtonColorClick);
    ConnectGuarded(EditTolerance, &QLineEdit::textChanged, this, &TFormMatedit::EditToleranceChange);
    // The number box follows the track bar; the texture follows only the user's change.
    connect(TrackBarScale, &QSlider::valueChanged, this, [this](int position) {
        // With no entry the number box is left unchanged.
        if (!editor_.entries.empty()) EditScale->setText(QString::number(position));
    });
    // Only a move the user makes reaches TrackBarScaleChange, so ShowEntry can set the bar without
    // rescaling the texture.
    UserChangeGate::Attach(TrackBarScale,
                           [this](int position) { RunGuarded([&] { TrackBarScaleChange(position); }); });
    // Called with null, so no button is named the default.
    SetDialogDefaultButton(*this, nullptr);
}

void TFormMatedit::SetPictures(const QImage &picture)
{
    // The editor takes the picture as both source and edited picture; the entries are cleared
    // later, in FormShow.
    editor_.SetPictures(picture);
    ShowPictures();
}

void TFormMatedit::showEvent(QShowEvent *event)
{
    // The base class handles the show event first; FormShow then resets the entries and the
    // progress bar.
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

bool TFormMatedit::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left press on the swatch is consumed; every other event goes on to QDialog.
    if (watched == ShapeColor && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        RunGuarded([this] { ShapeColorMouseDown(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormMatedit::FormShow()
{
    // Every showing follows the hand-over of a new picture: its entries start empty.
    editor_.ClearColorReps();
    // With the entries cleared this shows a white swatch and no texture, and leaves the track bar
    // where it was.
    ShowEntry();
    ProgressBar->setValue(0);
    // For example, a 600 by 400 source gives the title 原始花型(600x400); with no source the title is
    // left as it was.
    if (!editor_.source.isNull())
        GroupBoxTex->setTitle(QStringLiteral("原始花型(%1x%2)").arg(editor_.source.width()).arg(editor_.source.height()));
}

// EditToleranceChange keeps the text at 255 or below, so the cast to one byte does not wrap.
uint8_t TFormMatedit::Tolerance() const { return static_cast<uint8_t>(StrToInt(EditTolerance->text())); }

QImage TFormMatedit::ChooseTexture()
{
    FileDialogRequest request;
    request.filter = kTextureFilter;
    request.initialPath = ProgramPath(kTextureFolder);
    const QString path = prompts().ChooseFile(request);
    // An empty path means the chooser was cancelled: a null image with no message.
    if (path.isEmpty()) return QImage();
    QImage texture = ReadTextureFile(path);
    if (texture.isNull())
        ShowMessage(QStringLiteral("纹理文件“%1”不是可读的jpg或bmp图片。").arg(path));
    return texture;
}

void TFormMatedit::ImageMatMouseDown(QPoint at)
{
    // PositionAt gives the picture pixel under the point, or nothing; a press off the picture, or
    // with either picture null, does nothing.
    const std::optional<QPoint> p = ImageMat->PositionAt(at);
    if (!p || editor_.source.isNull() || editor_.edited.isNull()) return;
    // The pixel must also lie inside the source's rectangle, the picture the editor paints from.
    if (!QRect(QPoint(), editor_.source.size()).contains(*p)) return;
    if (RadioButtonColor->isChecked()) {
        // The colour chooser starts at the edited picture's colour under the click; cancelling it
        // leaves everything unchanged.
        const QColor chosen = prompts().ChooseColor(ToQColor(editor_.EditedColorAt(*p)));
        if (!chosen.isValid()) return;
        // The tolerance is read only after the choice, so a bad tolerance text fails before
        // anything is painted.
        const uint8_t tolerance = Tolerance();
        editor_.PaintColourAt(*p, FromQColor(chosen), CheckBoxMix->isChecked(), tolerance);
    } else {
        // Texture mode: the chosen texture fills the region clicked, with the same tolerance and
        // shading rules.
        const QImage texture = ChooseTexture();
        if (texture.isNull()) return;
        const uint8_t tolerance = Tolerance();
        editor_.PaintTextureAt(*p, texture, CheckBoxMix->isChecked(), tolerance);
    }
    // Both pictures are shown again, then the swatch, texture view and bar show the entry now
    // current.
    ShowPictures();
    ShowEntry();
}

const Tav_ColorRep *TFormMatedit::EntryToRevise()
{
    // The message appears when no region was picked; the callers stop on a null result.
    if (editor_.entries.empty()) ShowMessage(kMateditNoEntry);
    return editor_.Current();
}

void TFormMatedit::ShapeColorMouseDown()
{
    const Tav_ColorRep *entry = EntryToRevise();
    if (!entry) return;
    // The chooser starts at the entry's current new colour.
    const QColor chosen = prompts().ChooseColor(ToQColor(entry->newColor));
    if (!chosen.isValid()) return;
    ApplyEntryColor(FromQColor(chosen));
}

void TFormMatedit::SButtonColorClick()
{
    if (!EntryToRevise()) return;
    // The colour-card window must already exist; otherwise a TavError is thrown.
    if (!FormColor) throw TavError(QStringLiteral("色卡窗口尚未建立。"));
    // Only a dialog result of 1 applies the card's colour.
    if (prompts().ShowModal(*FormColor) != 1) return;
    ApplyEntryColor(FormColor->ChosenColour());
}

void TFormMatedit::ApplyEntryColor(uint32_t colour)
{
    const uint8_t tolerance = Tolerance();
    // Recolours the current entry's region, shaded or not per the mix box, and redraws the edited
    // picture.
    editor_.ApplyEntryColor(colour, CheckBoxMix->isChecked(), tolerance);
    ShowPictures();
    ShowEntry();
}

void TFormMatedit::ImageWenliClick()
{
    // Replaces the texture of the current entry instead of painting a new region.
    if (!EntryToRevise()) return;
    const QImage texture = ChooseTexture();
    if (texture.isNull()) return;
    const uint8_t tolerance = Tolerance();
    editor_.ReplaceCurrentTexture(texture, CheckBoxMix->isChecked(), tolerance);
    ShowPictures();
    ShowEntry();
}

void TFormMatedit::TrackBarScaleChange(int position)
{
    // With no entry a message is shown; the bar stays where the user dragged it, since ShowEntry
    // does not move it without an entry.
    if (editor_.entries.empty()) {
        ShowMessage(kMateditNoEntry);
        return;
    }
    EditScale->setText(QString::number(position));
    const Tav_ColorRep *entry = editor_.Current();
    // No rescale when the entry has no texture or already has this scale; moving to 100 on an
    // entry at 100 does nothing. The pictures are redrawn only when ScaleCurrentTexture reports a
    // change.
    if (!entry || entry->texture.isNull() || entry->scale == position) return;
    if (editor_.ScaleCurrentTexture(position, CheckBoxMix->isChecked(), Tolerance())) ShowPictures();
}

void TFormMatedit::SButtonResetClick()
{
    // The editor goes back to its initial effect; views and entry controls follow.
    editor_.Reset();
    ShowPictures();
    ShowEntry();
}

void TFormMatedit::SpeedButtonOKClick()
{
    // OK is refused while there is no edited picture; the message wording depends on the program.
    if (editor_.edited.isNull()) {
        ShowMessage(options_.designProgram ? kMateditNoEffectPicture : kMateditNoPicture);
        return;
    }
    // Closing with Accepted lets the main window take EditedPicture.
    done(QDialog::Accepted);
}

void TFormMatedit::EditToleranceChange()
{
    const QString text = EditTolerance->text();
    // An empty box is left alone so the user can clear it and type again.
    if (text.isEmpty()) return;
    int32_t value = 0;
    // A text that fails to convert, or is 256 or more, becomes "255"; the change this causes runs
    // the handler again, which then stops on 255.
    if (!TryStrToInt(text, value) || value >= 256) EditTolerance->setText(QStringLiteral("255"));
}

void TFormMatedit::ShowPictures()
{
    ImageMat->SetPicture(editor_.edited);
    ImageTex->SetPicture(editor_.source);
}

void TFormMatedit::ShowEntry()
{
    // With no entry, the swatch shows white, the texture view a null picture, and the track bar is
    // not moved.
    const Tav_ColorRep *entry = editor_.Current();
    SetSwatch(entry ? entry->newColor : 0xFFFFFF);
    ImageWenli->SetPicture(entry ? entry->texture : QImage());
    // SetByCode moves the bar without counting as the user's change, so TrackBarScaleChange does
    // not run.
    if (entry) UserChangeGate::SetByCode(TrackBarScale, entry->scale);
}

void TFormMatedit::SetSwatch(uint32_t colour)
{
    // SwatchColor returns this value; the frame's background is painted from its #rrggbb name.
    swatchColor_ = colour;
    ShapeColor->setStyleSheet(
        QStringLiteral("background:%1; border:1px solid #606060;").arg(ToQColor(colour).name()));
}

}  // namespace tav
