#pragma once
// The web template picker: a browser on the maker's template pages. On a
// template page the page's script names the chosen template document; "确  定"
// hands that address back (result 1) after stepping the browser back one
// page. The close box ends it with 2. Every close sets the main window's hint.
#include <QDialog>
#include <QString>

class QPushButton;
class QWidget;

namespace tav {

class MainWindowHint;
class TCppWebBrowser;

class TFormWebTemp : public QDialog {
    Q_OBJECT
public:
    explicit TFormWebTemp(QWidget *parent = nullptr);

    // The address of the chosen template document; emptied on every showing.
    QString TemplateUrl;
    QString StartUrl;
    // The hint of the program's main window; none: closing sets no hint.
    MainWindowHint *MainHint = nullptr;

    QWidget *Panel1 = nullptr;
    QWidget *Panel2 = nullptr;
    TCppWebBrowser *CppWebBrowserTemple = nullptr;
    QPushButton *SpeedButtonBack = nullptr;  // "回  退"
    QPushButton *SpeedButtonNext = nullptr;  // "确  定"

    void FormShow();
    void FormClose();
    void SpeedButtonBackClick();
    void SpeedButtonNextClick();
    void CppWebBrowserTempleDocumentComplete();
    void CppWebBrowserTempleNavigateError(const QUrl &url);

    // Every way the dialog closes passes here, OK included.
    void done(int result) override;
    // The close box ends it with 2.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
};

// The picker of the running program; null before it is created.
extern TFormWebTemp *FormWebTemp;

}  // namespace tav
