#pragma once
// The updater's one window. Each start makes one update pass: the installed
// version is posted to the update page, the page's list names the packages,
// each is downloaded into its folder below the program folder and unpacked
// there by libReadZip.so, one after another, the last item's version is
// recorded in UPDATE, and tavdesk is started. However a run ends (a list
// past its bounds, an item that names no archive, a download or unpack that
// fails, a close), tavdesk starts exactly once and no version is recorded
// unless every package was unpacked. A version the settings store does not
// take (a full disk, the store held by another program) is said in the
// program's words before tavdesk starts, and the older one stays.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace tav {

class TCppWebBrowser;

// The update page as the window uses it; the embedded browser in the
// program, a stand-in in tests.
class UpdatePage {
public:
    virtual ~UpdatePage() = default;
    // A form post of the url-encoded body; completion is reported through
    // TFormUpdate::CppWebBrowser1DocumentComplete.
    virtual void Navigate(const QString &url, const QByteArray &body) = 0;
    // The address shown now; empty when the load failed.
    virtual QString Location() const = 0;
    // Calls the list function; done(false, ...) when the page has none, it
    // threw, or the page was left meanwhile.
    virtual void CallListFunction(const std::function<void(bool answered, const QString &text)> &done) = 0;
};

class TFormUpdate : public QWidget {
    Q_OBJECT
public:
    explicit TFormUpdate(QWidget *parent = nullptr);
    ~TFormUpdate() override;

    TCppWebBrowser *CppWebBrowser1 = nullptr;
    QWidget *Panel1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *SpeedButton1 = nullptr;

    // The page the window asks; null: the embedded browser. Set before FormCreate.
    void SetPage(UpdatePage *page) { page_ = page; }
    // What ends the program; the application's event loop unless replaced.
    std::function<void()> ProgramEnd;

    void FormCreate();
    void FormShow();
    void CppWebBrowser1DocumentComplete();
    int StartPackageDownload(const QString &item);
    void NMHTTP1PacketRecvd(int64_t received, int64_t total);
    void NMHTTP1Success();
    void NMHTTP1Failure();
    void SpeedButton1Click();
    // True when the window may close.
    bool FormCloseQuery();

    int32_t InstalledVersion() const { return installedVersion_; }
    const QStringList &UpdateList() const { return updateList_; }
    bool Ended() const { return ended_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void ListRead(bool answered, const QString &text);
    // Fetches the package after the completed ones, unless the run has ended.
    void StartNextPackage();
    // Starts tavdesk and ends the program, once in a run.
    void FinishRun();

    UpdatePage *page_ = nullptr;
    UpdatePage *browserPage_ = nullptr;
    int32_t installedVersion_ = 0;
    QStringList updateList_;
    int completed_ = 0;
    QString body_;  // the package file of the running download
    bool ended_ = false;
    bool askedLoad_ = false;
    bool listTaken_ = false;
};

}  // namespace tav
