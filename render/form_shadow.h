#pragma once
// The drop-shadow dialog "阴影设置" of a model or picture model: the shadow
// switch, its offsets, blur (its box hidden) and colour. Every change acts
// on the region at once and renders it again (a part of a composite: its
// parent's picture redrawn and the parent rendered); the button only closes.
// Made once and reused by both programs; the caller hands it the region
// before each showing.
#include "scene/region.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace tav {

class Scene;
class TUpDown;

// The up-down controls' range, which typed values are held to as well; the
// blur takes digits only, so it starts at 0.
inline constexpr int kShadowValueLimit = 32767;

class TFormShadow : public QDialog {
    Q_OBJECT
public:
    explicit TFormShadow(Scene &scene, QWidget *parent = nullptr);

    QCheckBox *CheckBoxCastShadow = nullptr;  // "投射阴影"
    QGroupBox *GroupBoxShadow = nullptr;      // "阴影参数"
    QLineEdit *EditXpos = nullptr, *EditYpos = nullptr, *EditRadius = nullptr;
    TUpDown *UpDownXpos = nullptr, *UpDownYpos = nullptr, *UpDownRadius = nullptr;
    QFrame *ShadowColor = nullptr;  // "阴影颜色：", hint "点击选择颜色"
    QPushButton *BitBtnOk = nullptr;  // "关闭(&O)"

    // The region the dialog acts on (CurrentRegion), handed in before showing.
    RegionRef Region;
    // Renders a region again and shows the scene (the main window's).
    std::function<void(const RegionPtr &)> RerenderRegion;

    void FormShow();
    void CheckBoxCastShadowClick();
    // Leaving one of the three boxes, or a click on its up-down control.
    void EditXposExit(QLineEdit *box);
    void UpDownXposClick(TUpDown *upDown);
    void EditXposKeyPress(QChar &key);
    void EditRadiusKeyPress(QChar &key);
    void ShadowColorMouseDown();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Apply(const RegionPtr &region);
    QLineEdit *BoxOf(TUpDown *upDown) const;
    Scene &scene_;
};

}  // namespace tav
