#pragma once
// The light dialog: switches a lamp's light and sets its radius and colour.
// Every change acts on the light at once and renders its lamp again; the
// dialog only closes. It is made once and keeps its controls between
// showings; the caller hands it the light before each showing and takes it
// back after, as the light dies with its lamp.
#include "scene/region.h"
#include "scene/side_records.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;

namespace tav {

class Scene;
class TUpDown;

inline const QString kLightRadiusTooSmall = QStringLiteral("照射半径不能小于10mm");

class TFormLight : public QDialog {
    Q_OBJECT
public:
    explicit TFormLight(QWidget *parent = nullptr);

    QGroupBox *GroupBox1 = nullptr;   // "灯光参数"
    QCheckBox *CheckBoxOn = nullptr;  // "开灯"
    QLineEdit *EditRadius = nullptr;  // "照射半径：", millimetres, "1000"
    TUpDown *UpDownXpos = nullptr;     // the up-down arrows of EditRadius, -32767..32767
    QFrame *LightColor = nullptr;     // "灯光颜色：" swatch, hint "点击选择颜色"

    // The light being edited, or none between showings.
    TLightObject *Light = nullptr;
    // While set, a change of the radius box is the dialog's own.
    bool Updating = true;
    // Renders a region again and shows the scene (the main window's).
    std::function<void(const RegionPtr &)> RerenderRegion;

    // "灯光设置" of a main window: the light of the region's lamp edited, when
    // the region has one; the dialog keeps none between showings.
    void EditLightOf(Scene &scene, const RegionPtr &region);

    void FormShow();
    void CheckBoxOnClick();
    // On every change of the text: a radius below 10 is refused, one above
    // the largest light is held to it.
    void EditRadiusChange();
    // Only digits and "-" reach the box; anything else becomes null.
    void EditRadiusKeyPress(QChar &key);
    void LightColorMouseDown();

    // The radius as the box shows it: its shortest decimal form.
    void ShowRadius(double radius);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LightChanged();
};

}  // namespace tav
