#pragma once
// The pattern generator "图案生成器": turns a photo of a material into a
// seamless product picture (crop, resize, rotate, mirror and copy into tiles,
// even out the light, stroke an edge, straighten the perspective), with undo
// by snapshots; the result goes back to the main window's product panel or
// into a JPEG or a model file. Made once; its picture and undo steps outlive
// each showing.
#include "placement/maptool_pictures.h"
#include "placement/maptool_snapshots.h"
#include "placement/maptool_view.h"

#include <QDialog>
#include <QImage>
#include <array>
#include <vector>

class QFrame;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QTimer;
class QToolButton;

namespace tav {
class TFormImageSize;
}

namespace tav {

inline const QString kMaptoolCaption = QStringLiteral("图案生成器");
inline const QString kMaptoolHintStart = QStringLiteral("操作提示：请选择操作命令");
inline const QString kMaptoolNoSelection = QStringLiteral("请先选择操作区域。");
inline const QString kMaptoolTooLarge = QStringLiteral("图像尺寸超出处理范围。");
inline const QString kMaptoolSizeTooSmall = QStringLiteral("图像的宽度和高度不能小于2。");
inline const QString kMaptoolCloseRefused = QStringLiteral("请先按Esc键退出扭曲操作");

class TFormMaptool : public QDialog {
    Q_OBJECT
public:
    explicit TFormMaptool(QWidget *parent = nullptr);
    ~TFormMaptool() override;

    // The picture being edited; null when there is none.
    const QImage &Picture() const { return picture_; }
    // A picture from outside (the main window's product picture): it becomes
    // the picture and the undo steps are discarded.
    void TakeNewPicture(const QImage &picture);
    const MaptoolSnapshots &Snapshots() const { return snapshots_; }
    const MaptoolView &View() const { return view_; }
    bool SelectionPresent() const { return selectionPresent_; }
    const EdgeRect &Selection() const { return selection_; }
    bool CorrectionRunning() const { return skewRunning_; }
    // The overlay as drawn over the view (transparent where nothing is drawn).
    const QImage &Overlay() const { return overlay_; }
    // The colour of the selection drag, 0x00BBGGRR: the main window's outline colour.
    uint32_t outlineColor = 0x000000;

    // --- handlers ------------------------------------------------------------
    void FormCreate();
    void FormShow();
    // Enter (13) applies the perspective correction; Esc (27) cancels it, or
    // outside it resets the view.
    void FormKeyPress(int key);
    bool FormCloseQuery();
    void FormClose();
    void ImageDrawMouseDown(Qt::MouseButton button, QPoint point);
    void ImageDrawMouseMove(Qt::MouseButtons buttons, QPoint point);
    void ImageDrawMouseUp(Qt::MouseButton button, QPoint point);
    // A handle dragged: `inside` is the mouse in the handle's own coordinates,
    // `grab` where the press inside it happened.
    void node1MouseMove(QFrame *sender, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint inside,
                        QPoint grab);
    void Timer1Timer();

    void SButtonImageFileClick();
    void SButtonSaveClick();
    void SpeedButtonModelClick();
    void SpeedButtonOKClick();
    void SButtonUndoClick();
    void SButtonSelRectClick();
    void SButtonSkewClick();
    void BitBtnOkClick();
    void BitBtnEscClick();

    void SButtonCutClick();
    void SButtonSizeClick();
    void SButtonRotClick();
    void SButtonLeftClick();
    void SButtonRightClick();
    void SButtonUpClick();
    void SButtonUnderClick();
    void SButtonRcopyClick();
    void SButtonDcopyClick();
    void SButtonMRcopyClick();
    void SButtonMDcopyClick();
    void SpeedButtonLightClick();
    void SButtonEdgeClick();

    // --- operations of the window ---------------------------------------------
    void PushMaptoolSnapshot();
    void ResetMaptoolView();
    void RefreshMaptoolView();
    void SetMaptoolHint(const QString &text);
    void DrawSelectionFrame();
    void DrawSkewPreview();
    int ShowMaptoolProgress(double fraction);
    // Writes the picture as a one-region model file; false when not written.
    bool SaveMaptoolModel(const QString &path);

    // --- components --------------------------------------------------------------
    QFrame *PanelImage = nullptr;
    QWidget *ImageMat = nullptr;
    QWidget *ImageDraw = nullptr;
    QFrame *node1 = nullptr, *node2 = nullptr, *node3 = nullptr, *node4 = nullptr, *node5 = nullptr,
           *node6 = nullptr, *node7 = nullptr, *node8 = nullptr;
    std::array<QFrame *, kHandleCount> nodes{};
    std::array<QLabel *, 3> StatusBarImg{};
    QToolButton *SButtonImageFile = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QToolButton *SButtonSize = nullptr, *SButtonRot = nullptr, *SButtonSelRect = nullptr, *SButtonCut = nullptr,
                *SButtonSkew = nullptr, *SpeedButtonLight = nullptr, *SButtonEdge = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QToolButton *SButtonLeft = nullptr, *SButtonRight = nullptr, *SButtonUp = nullptr, *SButtonUnder = nullptr,
                *SButtonRcopy = nullptr, *SButtonDcopy = nullptr, *SButtonMRcopy = nullptr, *SButtonMDcopy = nullptr;
    QToolButton *SButtonUndo = nullptr, *SButtonSave = nullptr, *SpeedButtonModel = nullptr, *SpeedButtonOK = nullptr;
    QSlider *TrackBarThick = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *BitBtnOk = nullptr, *BitBtnEsc = nullptr;
    QTimer *Timer1 = nullptr;
    // The size dialog of the resize command, the window's own.
    TFormImageSize *FormImageSize = nullptr;
    // The buttons a running perspective correction disables.
    std::vector<QToolButton *> commandList;

public slots:
    void done(int result) override;
    // Esc reaches FormKeyPress instead; the dialog never rejects by itself.
    void reject() override {}

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildForm();
    void TileCommand(TileCopy kind);
    // Replaces the picture; `resized` resets the view, else only repaints.
    void ReplacePicture(const QImage &picture, bool resized);
    void ClearOverlay();
    void ShowCorrectionButtons(bool shown);
    void EndCorrection();
    void ApplyCorrection();
    void CancelCorrection();
    HandlePlaces CurrentHandlePlaces() const;
    void PlaceHandles(const HandlePlaces &places);
    QSize ViewSize() const;

    QImage picture_;
    QImage backup_;
    QImage overlay_;
    MaptoolView view_;
    QPoint pressPoint_;
    EdgeRect selection_;
    bool selectionPresent_ = false;
    bool blinkPhase_ = false;
    bool skewRunning_ = false;
    QPoint grab_;
    MaptoolSnapshots snapshots_;
};

// The pattern generator of the running program; null before it is created.
extern TFormMaptool *FormMaptool;

}  // namespace tav
