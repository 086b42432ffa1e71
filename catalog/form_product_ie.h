#pragma once
// The web product picker: a browser on the maker's product pages. The user
// browses the catalogue; when the browser arrives at a product's result page
// the picker reads its product-info text, steps back one page and ends with
// 1; a result page without a usable PicUrl ends it with 3, the close button
// with 2.
#include <QDialog>
#include <QString>

class QProgressBar;
class QPushButton;

namespace tav {

class TCppWebBrowser;

class TFormProductIE : public QDialog {
    Q_OBJECT
public:
    explicit TFormProductIE(QWidget *parent = nullptr);

    QString StartUrl;
    QString ProductText;
    QString PicUrl;

    TCppWebBrowser *CppWebBrowser = nullptr;
    QPushButton *SpeedButton2 = nullptr;  // "回  退"
    QPushButton *SpeedButton1 = nullptr;  // "关 闭"
    QProgressBar *ProgressBar1 = nullptr;

    void FormShow();
    void CppWebBrowserNavigateComplete2();
    void CppWebBrowserProgressChange(int progress, int progressMax);
    void SpeedButtonBackClick();
    void SpeedButtonNextClick();

    // The close box ends the picker like its close button.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool readingResult_ = false;
};

// The picker of the running program; null before it is created.
extern TFormProductIE *FormProductIE;

}  // namespace tav
