#pragma once
// The effect dialog "材质特效" of a plain region: its relief and highlight
// spot, which are stored in the region, and two values that act only while
// the dialog is shown: the offset of the laid product picture (read by
// laying) and the blur of the reflection (read by the renderer). Values act
// at the moment they change, and only when the author changed them: a drag
// acts once when it ends, keys act at once, opening the dialog acts never.
// Made once and reused by both programs: each hands it the region of its
// list's current entry and its own laying and rendering.
#include "scene/region.h"

#include <QDialog>
#include <QPoint>
#include <functional>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QSlider;

namespace tav {

inline const QString kSelectRegionFirstEffect = QStringLiteral("请先选中区域！");
inline const QString kSelectPlainRegionFirst = QStringLiteral("请先选中固定区域！");

class TFormEffect : public QDialog {
    Q_OBJECT
public:
    explicit TFormEffect(QWidget *parent = nullptr);

    QGroupBox *RadioGroupBump = nullptr;  // "凹凸效果": "无", "凸起", "凹陷"
    QButtonGroup *BumpButtons = nullptr;
    QSlider *TrackBarOffsetX = nullptr, *TrackBarOffsetY = nullptr;  // -100..100
    QLineEdit *EditOffsetX = nullptr, *EditOffsetY = nullptr;
    QSlider *TrackBarSpecular = nullptr;  // 0..500
    QGroupBox *GroupBoxBlur = nullptr;    // "反射模糊"
    QSlider *TrackBarBlur = nullptr;      // 0..50
    QLineEdit *EditBlur = nullptr;

    // The region of the program's list's current entry; null when the list
    // is empty or has no current entry.
    std::function<RegionPtr()> CurrentRegion;
    // Lays the current product on the region again (it reads Offsets()).
    std::function<void(const RegionPtr &)> LayAgain;
    // Renders a region again and shows the scene (it reads ReflectionBlur()).
    std::function<void(const RegionPtr &)> RerenderRegion;

    // The values the renderer and laying read: none while the dialog is hidden.
    QPoint Offsets() const;
    int ReflectionBlur() const;

    // The region's highlight and relief put into the controls, as values set
    // by code, before the dialog is shown.
    void ShowRegionEffects(const TavPolygon &region);
    // "特效" of a main window: the dialog shown for a plain region; none
    // ("请先选中区域！") or another kind ("请先选中固定区域！") is refused.
    void OpenForRegion(const RegionPtr &region);

    void FormShow();
    void FormHide();
    void RadioGroupBumpClick(int index);
    void TrackBarOffsetChange();
    void TrackBarBlurChange();
    void TrackBarSpecularChange(int position);
    // Typing in EditOffsetX/Y moves its track bar, which then acts.
    void EditOffsetChange(QLineEdit *box);
    void EditBlurChange();
    void EditOffsetXKeyPress(QChar &key);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The region when the dialog may act on it: a plain region.
    RegionPtr PlainRegion() const;
};

}  // namespace tav
