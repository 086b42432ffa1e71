/*
 * An HTTP GET into a file, bounded by stall, rate and size limits. TransferToFile checks the
 * address, then runs a Transfer, which spins a nested event loop until the reply finishes or Stop
 * aborts it. Header and data signals feed Headers, which judges status and length once and opens
 * the FileWriting, and ReadAvailable, which writes chunks. Finish then fixes the outcome, and Run
 * discards the file unless it is Complete. The process-wide limits and a stack of cancel
 * callbacks, one per waiting transfer, are shared by all transfers.
 */
#include "catalog/http_transfer.h"

#include "platform/file_writing.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <vector>

namespace tav {

namespace {

// A function-local static, so it is built on first use. TransferSettings copies it when
// constructed, so SetDownloadLimits only affects settings made afterwards.
TransferLimits &Limits()
{
    static TransferLimits limits;
    return limits;
}

// Every transfer waiting now; Esc and CancelTransfers end them all.
std::vector<std::function<void()>> &Running()
{
    // A stack: a transfer started inside another's wait pushes above it, and Run erases its own
    // entry and everything above it.
    static std::vector<std::function<void()>> running;
    return running;
}

// Holds back the user's input while a transfer waits, all but Esc, which
// cancels it. Painting, timers and the network go on.
class WaitFilter : public QObject {
public:
    explicit WaitFilter(bool userInput) : userInput_(userInput) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only events from the window system are held back; events the program posts itself always
        // pass.
        if (!event->spontaneous()) return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
                // Esc is consumed and cancels every waiting transfer, whatever userInput says.
                CancelTransfers();
                return true;
            }
            return !userInput_;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Close:
            if (userInput_) return false;
            // The Close event is ignored as well as filtered, so a window cannot close during the
            // wait.
            if (event->type() == QEvent::Close) event->ignore();
            return true;
        default:
            return false;
        }
    }

private:
    bool userInput_;
};

bool IsHttpAddress(const QUrl &address)
{
    return address.isValid() && !address.host().isEmpty() &&
           (address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https"));
}

class Transfer {
public:
    Transfer(const QString &path, const TransferSettings &settings, const TransferEvents &events)
        : path_(path), settings_(settings), events_(events), file_(path)
    {
    }

    TransferResult Run(const QUrl &address)
    {
        QNetworkAccessManager manager;
        QNetworkRequest request(address);
        // Redirects are followed unless they go from https to http, at most 5 times.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(5);
        // The cache is bypassed in both directions, so every transfer reads the network and stores
        // no body.
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setRawHeader("Accept", "*/*");
        reply_ = manager.get(request);
        // At least one chunk must fit in the buffer: with a known length ReadAvailable waits for a
        // whole chunk, so a smaller buffer could never fill. For example, a chunk of 1 MiB gives a
        // 1 MiB buffer, and 16 KiB gives 64 KiB.
        reply_->setReadBufferSize(std::max<int64_t>(kTransferReadBuffer, settings_.chunk));

        QEventLoop loop;
        QTimer stall;
        stall.setSingleShot(true);
        // A zero or negative setting becomes 1 ms rather than an invalid interval.
        stall.setInterval(std::max(1, settings_.limits.stallMs));
        QObject::connect(&stall, &QTimer::timeout, &loop, [this] { Stop(TransferOutcome::Stalled); });
        // Bursts that each satisfy the stall rule can still be too slow to
        // ever finish; the rate window counts everything that came in it. It
        // runs from the answer's headers: until they come the stall rule
        // alone holds, and the time the server took to answer is not taken
        // from its body's first window.
        QTimer window;
        window.setInterval(std::max(1, settings_.limits.rateWindowMs));
        // Starts the rate window once, at the first headers or data after the headers are
        // accepted.
        const auto answered = [this, &window] {
            if (headersSeen_ && !stopped_ && !window.isActive()) window.start();
        };
        QObject::connect(&window, &QTimer::timeout, &loop, [this] {
            if (!reply_) return;
            // Counts bytes read plus those still waiting. With 122880 bytes per window, 100000
            // arrived gives TooSlow; 200000 passes and moves the mark, so the next window needs
            // 322880.
            const int64_t arrived = std::max<int64_t>(arrived_, received_ + reply_->bytesAvailable());
            if (arrived - windowStart_ < settings_.limits.rateWindowBytes) {
                Stop(TransferOutcome::TooSlow);
                return;
            }
            windowStart_ = arrived;
        });
        QObject::connect(reply_, &QNetworkReply::metaDataChanged, &loop, [this, &stall, &answered] {
            if (!Headers()) return;
            // The stall period restarts at the accepted headers, so the wait for the body counts
            // from here.
            stall.start();
            answered();
        });
        QObject::connect(reply_, &QNetworkReply::readyRead, &loop, [this, &stall, &answered] {
            // Bytes count as they arrive, read or still waiting to make up a chunk.
            ReadAvailable(false);
            // ReadAvailable may have ended the transfer.
            if (!reply_) return;
            answered();
            const int64_t arrived = received_ + reply_->bytesAvailable();
            // Only new bytes count toward the stall rule. With 4096 needed, three arrivals of 2000
            // restart the timer at the third and reset the count; a 100-byte trickle never
            // restarts it.
            if (arrived > arrived_) sinceStall_ += arrived - arrived_;
            arrived_ = std::max(arrived_, arrived);
            if (sinceStall_ >= settings_.limits.stallBytes) {
                sinceStall_ = 0;
                stall.start();
            }
        });
        // An abort also emits finished, so Stop ends the loop too.
        QObject::connect(reply_, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        Running().push_back([this] { Stop(TransferOutcome::Cancelled); });
        const auto self = Running().size() - 1;
        WaitFilter filter(settings_.userInput);
        if (QCoreApplication *app = QCoreApplication::instance()) app->installEventFilter(&filter);
        stall.start();
        // A reply that already finished, for example after an immediate error, needs no loop.
        if (!reply_->isFinished()) loop.exec(QEventLoop::AllEvents);
        if (QCoreApplication *app = QCoreApplication::instance()) app->removeEventFilter(&filter);
        stall.stop();
        window.stop();
        // Removes this transfer's callback and any left above it by nested transfers.
        Running().erase(Running().begin() + static_cast<std::ptrdiff_t>(self), Running().end());

        Finish();
        // Disconnected before deletion so no handler that refers to the loop or timers on this
        // stack frame can run later.
        reply_->disconnect();
        delete reply_;
        reply_ = nullptr;
        // On any failure both the temporary file and the target path are removed.
        if (!result_.Ok()) {
            file_.Discard();
            QFile::remove(path_);
        }
        return result_;
    }

    void Stop(TransferOutcome outcome)
    {
        // The first outcome wins; later stops change nothing.
        if (stopped_) return;
        stopped_ = true;
        result_.outcome = outcome;
        // The abort makes the reply emit finished, which quits the loop.
        if (reply_ && reply_->isRunning()) reply_->abort();
    }

private:
    // False when the transfer ends at its headers.
    bool Headers()
    {
        // Once decided, the answer is reused: true after accepted headers, false after a stop.
        if (headersSeen_ || stopped_) return !stopped_;
        const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // No status yet means no answer to judge yet.
        if (!status.isValid()) return true;
        const int code = status.toInt();
        // Redirections are followed by the network layer; their headers are not the answer.
        if (code >= 300 && code < 400 && reply_->isRunning()) return true;
        headersSeen_ = true;
        result_.status = code;
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        bool known = false;
        const qlonglong value = length.toLongLong(&known);
        // A missing, unreadable or negative Content-Length becomes -1.
        result_.length = length.isValid() && known && value >= 0 ? value : -1;
        if (events_.headers) events_.headers(result_.status, result_.length);
        // The headers callback may have cancelled the transfer.
        if (stopped_) return false;
        // With requireLength, for example a 206, or a 200 with no Content-Length, gives
        // HttpFailure.
        if (code < 200 || code > 299 || (settings_.requireLength && (code != 200 || result_.length < 0))) {
            Stop(TransferOutcome::HttpFailure);
            return false;
        }
        // An announced size over the cap stops the transfer before any file exists; an unknown
        // size (-1) passes, and the cap is checked while reading instead.
        if (result_.length > settings_.limits.maxBytes) {
            Stop(TransferOutcome::TooLarge);
            return false;
        }
        // The folder is created if missing; a failure shows up when the file cannot be opened.
        QDir().mkpath(QFileInfo(path_).absolutePath());
        const bool created = file_.Open();
        if (events_.fileCreated) events_.fileCreated(created);
        if (!created) {
            Stop(TransferOutcome::CreateFailed);
            return false;
        }
        return !stopped_;
    }

    // Reads whole chunks, or, once the reply has ended, what is left.
    void ReadAvailable(bool ended)
    {
        // Nothing is read until the headers are accepted.
        if (!Headers() || !headersSeen_) return;
        while (!stopped_) {
            int64_t want = settings_.chunk;
            // With length 100000 and chunk 65536, the first read wants 65536 and the second 34464.
            if (result_.length >= 0) want = std::min(want, result_.length - received_);
            const int64_t available = reply_->bytesAvailable();
            if (available <= 0) return;
            // Bytes still waiting once the announced length is reached mean the body is longer
            // than announced.
            if (want <= 0) {
                // More than was announced: the answer is not the file it said.
                Stop(TransferOutcome::Incomplete);
                return;
            }
            // An announced length is read in whole chunks (the last one what is
            // missing); without one, what has come is read at once.
            if (available < want && !ended && result_.length >= 0) return;
            // Without a length, for example 1000 bytes waiting are read at once.
            buffer_.resize(static_cast<size_t>(std::min(want, available)));
            const int64_t got = reply_->read(buffer_.data(), static_cast<qint64>(buffer_.size()));
            if (got <= 0) return;
            // Checked before writing, so the file never grows past maxBytes.
            if (received_ + got > settings_.limits.maxBytes) {
                Stop(TransferOutcome::TooLarge);
                return;
            }
            if (!file_.Write(buffer_.data(), got)) {
                Stop(TransferOutcome::WriteFailed);
                return;
            }
            received_ += got;
            result_.received = received_;
            if (events_.progress) events_.progress(received_, result_.length);
        }
    }

    void Finish()
    {
        // Stop has already set the outcome.
        if (stopped_) return;
        // The rest of the body is read, with ended set, only after a clean finish.
        if (reply_->error() == QNetworkReply::NoError) ReadAvailable(true);
        if (stopped_) return;
        if (!headersSeen_) {
            // A clean finish with no accepted headers gives HttpFailure; a network error gives
            // NoAnswer.
            result_.outcome = reply_->error() == QNetworkReply::NoError ? TransferOutcome::HttpFailure
                                                                       : TransferOutcome::NoAnswer;
            result_.error = reply_->errorString();
            return;
        }
        if (reply_->error() != QNetworkReply::NoError) {
            result_.error = reply_->errorString();
            // A known length that was not reached gives Incomplete; otherwise the failure is
            // NetworkFailure.
            result_.outcome = result_.length >= 0 && received_ < result_.length ? TransferOutcome::Incomplete
                                                                                : TransferOutcome::NetworkFailure;
            return;
        }
        // For example, length 1000 with 900 received and no error gives Incomplete.
        if (result_.length >= 0 && received_ != result_.length) {
            result_.outcome = TransferOutcome::Incomplete;
            return;
        }
        // Commit gives the temporary file the target's name; if it fails, the outcome is
        // WriteFailed with FileWriting's error text.
        if (!file_.Commit()) {
            result_.outcome = TransferOutcome::WriteFailed;
            result_.error = file_.ErrorString();
            return;
        }
        result_.outcome = TransferOutcome::Complete;
    }

    QString path_;
    TransferSettings settings_;
    TransferEvents events_;
    FileWriting file_;
    // A QPointer, so it turns null if the reply object is destroyed.
    QPointer<QNetworkReply> reply_;
    TransferResult result_;
    std::vector<char> buffer_;
    int64_t received_ = 0;
    int64_t sinceStall_ = 0;
    int64_t arrived_ = 0;
    int64_t windowStart_ = 0;  // bytes that had arrived when the rate window began
    bool headersSeen_ = false;
    bool stopped_ = false;
};

}  // namespace

TransferLimits DownloadLimits() { return Limits(); }

void SetDownloadLimits(const TransferLimits &limits) { Limits() = limits; }

void CancelTransfers()
{
    // A cancel may end a transfer that another one waits inside; copy first.
    const auto running = Running();
    for (const auto &cancel : running) cancel();
}

TransferResult TransferToFile(const QString &url, const QString &path, const TransferSettings &settings,
                              const TransferEvents &events)
{
    // The old file is removed even before the address check, so a bad address also leaves nothing
    // at the path.
    QFile::remove(path);
    const QUrl address(url);
    if (!IsHttpAddress(address)) {
        TransferResult result;
        result.outcome = TransferOutcome::BadAddress;
        return result;
    }
    Transfer transfer(path, settings, events);
    return transfer.Run(address);
}

bool IsDownloadedFileName(const QString &name)
{
    // For example ".hidden" and "a..b" are refused.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QStringLiteral(".."))) return false;
    // The limit is on UTF-8 bytes: 100 Chinese characters take 300 bytes and are refused.
    if (name.toUtf8().size() > 255) return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
        if (c == QLatin1Char('/') || c == QLatin1Char('\\')) return false;
    }
    return true;
}

}  // namespace tav
