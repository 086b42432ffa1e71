#pragma once
// The material editor "材料编辑": the user clicks a colour of the pattern and
// gives its area a new colour or a texture, shaded on request ("叠加"), as
// revisable entries. A modal form created once at program start; the main
// window hands it the product picture and takes the edited picture on OK.
// The work on pictures is MaterialEditor's; the form reads its controls and
// shows the result.
#include "placement/material_editor.h"

#include <QDialog>
#include <cstdint>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;

namespace tav {

class FittedPictureView;

inline const QString kMateditNoEntry = QStringLiteral("请先在左面效果图上点选操作区域。");
inline const QString kMateditNoPicture = QStringLiteral("没有面料图。");

inline const QString kMateditNoEffectPicture = QStringLiteral("没有材料效果图。");

class TFormMatedit : public QDialog {
    Q_OBJECT
public:
    struct Options {
        // tavdesk's editor "材料图案编辑": "应用到场景" in place of "选定",
        // the colour-card button "色卡", a texture view that cannot be
        // clicked, and the hidden group "产品信息".
        bool designProgram = false;
    };
    explicit TFormMatedit(Options options, QWidget *parent = nullptr);
    explicit TFormMatedit(QWidget *parent = nullptr) : TFormMatedit(Options{}, parent) {}

    // The product picture becomes the source pattern and the edited picture.
    void SetPictures(const QImage &picture);
    // The edited picture (ImageMat).
    const QImage &EditedPicture() const { return editor_.edited; }
    MaterialEditor &Editor() { return editor_; }
    // The colour of the swatch, 0x00BBGGRR.
    uint32_t SwatchColor() const { return swatchColor_; }

    // --- handlers ----------------------------------------------------------------
    void FormShow();
    void ImageMatMouseDown(QPoint at);  // at: in ImageMat's coordinates
    void ShapeColorMouseDown();
    void ImageWenliClick();
    // A change of the scale the user made (UserChangeGate).
    void TrackBarScaleChange(int position);
    void SButtonResetClick();
    void SpeedButtonOKClick();
    void EditToleranceChange();
    // "色卡" (tavdesk): the colour cards' colour for the current entry.
    void SButtonColorClick();
    // The common end of the swatch and the colour cards: the current entry
    // takes the colour (0x00BBGGRR).
    void ApplyEntryColor(uint32_t colour);

    // The product-info text the main window takes after OK; tavdesk's
    // editor leaves it empty.
    QString ResultText;

    // --- components ----------------------------------------------------------------
    QGroupBox *GroupBox1 = nullptr, *GroupBoxTex = nullptr, *GroupBox3 = nullptr, *GroupBoxWenli = nullptr;
    FittedPictureView *ImageMat = nullptr, *ImageTex = nullptr, *ImageWenli = nullptr;
    QRadioButton *RadioButtonColor = nullptr, *RadioButtonBmp = nullptr;
    QCheckBox *CheckBoxMix = nullptr;
    QPushButton *SButtonReset = nullptr, *SpeedButtonOK = nullptr;
    QFrame *ShapeColor = nullptr;
    QLabel *LabelNoTexture = nullptr;
    QSlider *TrackBarScale = nullptr;
    QLineEdit *EditScale = nullptr, *EditTolerance = nullptr;
    QProgressBar *ProgressBar = nullptr;
    // tavdesk only; null in tavforge.
    QPushButton *SButtonColor = nullptr;   // "色卡"
    QGroupBox *GroupBoxInfo = nullptr;     // "产品信息", never shown
    QLineEdit *EditPartsName = nullptr;    // "新材料"
    QLineEdit *EditPartsSpecs = nullptr;   // "600*600"
    QPushButton *SButtonSave = nullptr;    // "加入产品库"

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The tolerance typed, as one byte; an empty or bad text raises EConvertError.
    uint8_t Tolerance() const;
    // The current entry for a command that revises it; a message when no
    // entry was made yet.
    const Tav_ColorRep *EntryToRevise();
    // The texture the user picks, or a null image (cancelled, or refused with a message).
    QImage ChooseTexture();
    void ShowPictures();
    // Swatch, texture view and track bar show the current entry.
    void ShowEntry();
    void SetSwatch(uint32_t colour);

    MaterialEditor editor_;
    uint32_t swatchColor_ = 0xFFFFFF;
    Options options_;
};

// The editor of the running program; null before it is created.
extern TFormMatedit *FormMatedit;

}  // namespace tav
