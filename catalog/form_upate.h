#pragma once
// The update-package builder ("更新打包工具") of tavforge: the decoration
// templates with their room type and style, several of which are chosen and
// packed under the version typed into an update package (a ZIP archive,
// catalog/update_package.h).
#include <QDialog>
#include <QStringList>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace tav {

class TFormUpate : public QDialog {
    Q_OBJECT
public:
    explicit TFormUpate(QWidget *parent = nullptr);

    QGroupBox *GroupBox1 = nullptr;        // "样板列表"
    QTableWidget *DBGridSample = nullptr;  // 序号, 名称, 空间类型, 风格; whole rows, several at once
    QWidget *Panel1 = nullptr;
    QLabel *Label1 = nullptr;              // "更新版本：  "
    QLineEdit *EditVer = nullptr;          // digits and "-" only
    QPushButton *SpeedButton1 = nullptr;   // "生成更新包"

    void FormCreate();
    void FormShow();
    void SpeedButton1Click();
    void BuildUpdatePackage(const QString &archivePath);

    // The SampleIDs of the chosen rows, from the top.
    QStringList SelectedSampleIds() const;

protected:
    void showEvent(QShowEvent *event) override;
};

// Shows the builder modally; a message when it was not created.
void ShowUpdatePackageBuilder();

extern TFormUpate *FormUpate;

}  // namespace tav
