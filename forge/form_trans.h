#pragma once
// TTransForm ("区域设置"): ends the outlining of a new region. It asks the
// name, real size and kind and whether the region inherits the selected
// region's perspective; its OK appends the region built from the drawn
// outline to the scene. Created once by the window and reused, so it keeps
// its entries between outlines.
#include <QDialog>
#include <QPoint>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tav {

class Scene;

inline const QString kRegionEntriesMessage = QStringLiteral("请输入名称，或宽度，高度");

class TTransForm : public QDialog {
    Q_OBJECT
public:
    explicit TTransForm(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
    QLineEdit *Editname = nullptr, *EditWidth = nullptr, *EditHeight = nullptr;
    QRadioButton *RadioButton0 = nullptr, *RadioButton1 = nullptr, *RadioButton2 = nullptr;
    QCheckBox *CheckBoxTcopy = nullptr;
    QPushButton *BitBtn1 = nullptr;

    // The scene the OK appends to and the outline it builds from; the caller
    // sets both before each showing.
    Scene *scene = nullptr;
    const std::vector<QPoint> *outline = nullptr;

    void BitBtn1Click();
    void RadioButton1Click();
};

}  // namespace tav
