#include "update/form_update.h"

#include "catalog/http_transfer.h"
#include "catalog/navigate_post.h"
#include "catalog/web_browser.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/program_launch.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "scene/registry_helpers.h"
#include "scene/text_helpers.h"
#include "update/update_list.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <cstdio>

namespace tav {

namespace {

class BrowserPage : public UpdatePage {
public:
    explicit BrowserPage(TCppWebBrowser &browser) : browser_(browser) {}
    void Navigate(const QString &url, const QByteArray &body) override { NavigatePost(browser_, url, body); }
    QString Location() const override
    {
        return browser_.LastNavigationFailed() ? QString() : browser_.LocationURL();
    }
    void CallListFunction(const std::function<void(bool, const QString &)> &done) override
    {
        browser_.CallPageFunction(QLatin1String(kUpdateListFunction), [done](const PageFunctionAnswer &answer) {
            done(answer.answered && answer.pageStillShown, answer.text);
        });
    }

private:
    TCppWebBrowser &browser_;
};

// Records the version of the last package in UPDATE.
void RecordVersion(const QString &version)
{
    StoreFault fault = StoreFault::None;
    if (WriteRegValue(kHKeyLocalMachine, kUpdateRegistryKey, kUpdateValueName, version, &fault)) return;
    // An integer UPDATE takes no version that is no number; say so, as the
    // conversion would have.
    if (fault == StoreFault::None)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(version));
    const char *reason = fault == StoreFault::DiskFull ? "the disk is full"
                         : fault == StoreFault::Held   ? "another program holds its lock"
                                                       : "it cannot be written";
    throw TavError(QStringLiteral("The update version %1 could not be recorded in %2: %3.")
                       .arg(version, RegistryStore::Default().File(), QLatin1String(reason)),
                   QStringLiteral("无法记录更新版本：%1。").arg(StoreFaultWords(fault)));
}

}  // namespace

TFormUpdate::TFormUpdate(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormUpdate"));
    setWindowTitle(QStringLiteral("家居雅筑-配色选材软件 普及版"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(375, 109);

    Panel1 = new QWidget(this);
    Panel1->setGeometry(0, 0, 375, 109);
    Label2 = new QLabel(QStringLiteral("家居雅筑-配色选材软件在线升级"), Panel1);
    Label2->setGeometry(8, 4, 360, 16);
    Label1 = new QLabel(QStringLiteral("下载进度"), Panel1);
    Label1->setGeometry(8, 24, 60, 17);
    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setGeometry(72, 24, 295, 17);
    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setReadOnly(true);
    Memo1->setGeometry(8, 46, 357, 57);
    SpeedButton1 = new QPushButton(QStringLiteral("取消"), Panel1);
    SpeedButton1->hide();
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { RunGuarded([this] { SpeedButton1Click(); }); });

    CppWebBrowser1 = new TCppWebBrowser(this);
    CppWebBrowser1->setFixedSize(0, 0);
    connect(CppWebBrowser1, &TCppWebBrowser::NavigateComplete2, this,
            [this] { RunGuarded([this] { CppWebBrowser1DocumentComplete(); }); });
    browserPage_ = new BrowserPage(*CppWebBrowser1);
    ProgramEnd = [] { QCoreApplication::exit(0); };
}

TFormUpdate::~TFormUpdate() { delete browserPage_; }

void TFormUpdate::FormCreate()
{
    if (!page_) page_ = browserPage_;
    updateList_.clear();
    const QString stored = ReadRegValue(kHKeyLocalMachine, kUpdateRegistryKey, kUpdateValueName);
    // A stored version that is no number stops here with the conversion
    // error; the window waits, minimised, to be closed.
    installedVersion_ = stored.isEmpty() ? 0 : StrToInt(stored);
    CppWebBrowser1->setFixedSize(0, 0);
    askedLoad_ = true;
    page_->Navigate(UpdateUrl(), QByteArray("version=") + QByteArray::number(installedVersion_));
}

void TFormUpdate::FormShow()
{
    Memo1->clear();
    showMinimized();
}

void TFormUpdate::CppWebBrowser1DocumentComplete()
{
    // Once the list is taken, later loads of the page (its own script
    // navigating, say) neither end the run nor start it again.
    if (ended_ || !askedLoad_ || listTaken_) return;
    if (NormalisedAddress(QUrl(page_->Location())) != NormalisedAddress(QUrl(UpdateUrl()))) {
        FinishRun();
        return;
    }
    listTaken_ = true;
    page_->CallListFunction([this](bool answered, const QString &text) {
        // Whatever goes wrong with the list ends the run.
        if (!RunGuarded([&] { ListRead(answered, text); })) FinishRun();
    });
}

void TFormUpdate::ListRead(bool answered, const QString &text)
{
    if (ended_) return;
    bool decoded = false;
    try {
        // A list past the bounds is refused whole, before it is decoded.
        if (answered && text.size() <= kMaxUpdateListDigits) {
            updateList_ = DecodeUpdateList(text);
            decoded = updateList_.size() <= kMaxUpdateItems;
        }
    } catch (const EConvertError &) {
    }
    if (!decoded || updateList_.isEmpty()) {
        updateList_.clear();
        FinishRun();
        return;
    }
    showNormal();
    show();
    repaint();
    completed_ = 0;
    if (StartPackageDownload(updateList_.at(0)) == 0) FinishRun();
}

int TFormUpdate::StartPackageDownload(const QString &item)
{
    try {
        const QString pack = GetParamValue(QStringLiteral("pack"), item);
        const QString file = PackageFileOfItem(item);
        Memo1->setPlainText(GetParamValue(QStringLiteral("memo"), item));
        if (file.isEmpty()) return 0;
        body_ = file;
        // The package comes under a name of its own and replaces an earlier
        // archive of its name only once it has come whole as an archive.
        const QString download = PackageDownloadName(file);
        TransferSettings settings;
        settings.userInput = true;  // the close question stays open to the user
        TransferEvents events;
        events.progress = [this](int64_t received, int64_t total) { NMHTTP1PacketRecvd(received, total); };
        const TransferResult result = TransferToFile(pack, download, settings, events);
        const bool whole = result.Ok() && IsWholeZipFile(download) &&
                           std::rename(QFile::encodeName(download).constData(), QFile::encodeName(file).constData()) == 0;
        QFile::remove(download);
        if (whole)
            NMHTTP1Success();
        else
            NMHTTP1Failure();
        return 1;
    } catch (...) {
        return 0;
    }
}

void TFormUpdate::NMHTTP1PacketRecvd(int64_t received, int64_t total)
{
    if (total > 0) ProgressBar1->setValue(static_cast<int>(received * 100 / total));
}

void TFormUpdate::NMHTTP1Success()
{
    if (ended_) return;
    ++completed_;
    const QString archive = body_;
    if (UnzipPackage(archive, FolderOfPath(archive), QString()) <= 0) {
        FinishRun();
        return;
    }
    if (completed_ < updateList_.size()) {
        // The next package starts from the event loop, not from inside this
        // download, so a long list never deepens the stack.
        QTimer::singleShot(0, this, [this] { RunGuarded([this] { StartNextPackage(); }); });
        return;
    }
    const QString version = GetParamValue(QStringLiteral("version"), updateList_.last());
    // Said before the run ends: once the program is told to end, no message
    // stays open. The older version stays recorded, so the next run fetches
    // the packages again, and the start merges none of them twice.
    RunGuarded([&] { RecordVersion(version); });
    FinishRun();
}

void TFormUpdate::StartNextPackage()
{
    if (ended_) return;
    if (StartPackageDownload(updateList_.at(completed_)) == 0) FinishRun();
}

void TFormUpdate::NMHTTP1Failure() { FinishRun(); }

void TFormUpdate::SpeedButton1Click()
{
    CancelTransfers();
    FinishRun();
}

bool TFormUpdate::FormCloseQuery()
{
    if (ended_) return true;
    const Answer answer = prompts().Ask(QStringLiteral("在线升级尚未完成,你是否要继续升级?"),
                                        QStringLiteral("操作提示："), Buttons::YesNo, Icon::Question);
    if (answer == Answer::Yes) return false;
    CancelTransfers();
    FinishRun();
    return true;
}

void TFormUpdate::closeEvent(QCloseEvent *event)
{
    bool close = true;
    RunGuarded([&] { close = FormCloseQuery(); });
    if (close)
        event->accept();
    else
        event->ignore();
}

void TFormUpdate::FinishRun()
{
    // Failure paths nest (a failed download inside the success of the one
    // before, a close question during a download): the first one ends the run.
    if (ended_) return;
    ended_ = true;
    // As the shell did, a missing program is passed over without a word.
    StartProgramFromFolder(kDesignProgram, {}, MissingProgram::Ignore);
    if (ProgramEnd) ProgramEnd();
}

}  // namespace tav
