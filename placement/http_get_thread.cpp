/*
 * Downloads URL into OutFileName with up to kAttempts calls to TransferToFile, and turns the
 * transfer's events into the status texts, the size event and progress events. Execute stops early
 * when an attempt succeeds or is cancelled. It then raises OnComplete, or removes the output file
 * and raises OnError with code 0.
 */
#include "placement/http_get_thread.h"

#include "catalog/http_transfer.h"

#include <QFile>

namespace tav {

THttpGetThread::THttpGetThread(QObject *owner) : owner_(owner) {}

void THttpGetThread::Status(const QString &text)
{
    if (OnStatusText) OnStatusText(owner_, text, Index);
}

bool THttpGetThread::Attempt()
{
    successed_ = false;
    // All ones stands for "no length read" until the headers give one.
    getBytes_ = 0xFFFFFFFFu;
    Status(QStringLiteral("ok：InterOpen"));

    TransferSettings settings;
    settings.chunk = kChunk;
    settings.requireLength = true;
    settings.userInput = true;
    // A negative MaxBytes keeps the settings' default cap.
    if (MaxBytes >= 0) settings.limits.maxBytes = MaxBytes;

    TransferEvents events;
    events.headers = [this](int status, int64_t length) {
        connected_ = true;
        Status(QStringLiteral("ok：InternetConnect"));
        // An answer other than 200 gives no size, and getBytes_ stays all ones.
        if (status != 200) return;
        // A length above 0xFFFFFFFE is refused, so all ones never stands for a real length; a 5 GB
        // length reports an error.
        if (length < 0 || length > 0xFFFFFFFELL) {
            Status(QStringLiteral("Error：HttpQueryInfo"));
            return;
        }
        Status(QStringLiteral("ok：HttpQueryInfo"));
        getBytes_ = static_cast<uint32_t>(length);
        // The length is cast to int32_t, so one above 2147483647 arrives negative.
        if (OnGetFileSize) OnGetFileSize(owner_, static_cast<int32_t>(getBytes_));
    };
    // A local flag captured by reference; the event can set it only while TransferToFile runs.
    bool reading = false;
    events.fileCreated = [this, &reading](bool created) {
        Status(created ? QStringLiteral("ok:CreateFile") : QStringLiteral("Error：FileCreate"));
        if (!created) return;
        reading = true;
        Status(QStringLiteral("StartGet：InternetReadFile"));
    };
    events.progress = [this](int64_t received, int64_t) {
        // The count received is truncated to 32 bits.
        if (OnProgress) OnProgress(owner_, static_cast<uint32_t>(received), getBytes_, Index);
    };
    const TransferResult result = TransferToFile(URL, OutFileName, settings, events);
    if (result.outcome == TransferOutcome::NoAnswer || result.outcome == TransferOutcome::BadAddress)
        Status(QStringLiteral("Error：InternetConnect"));
    if (reading) Status(QStringLiteral("End：InternetReadFile"));
    successed_ = result.Ok();
    // The closing texts appear only when headers were received.
    if (connected_) {
        Status(QStringLiteral("Closing:InternetConnect"));
        connected_ = false;
        Status(QStringLiteral("Closed:InternetConnect"));
    }
    // A cancel ends the loop in Execute, so no further attempt starts.
    if (result.outcome == TransferOutcome::Cancelled) cancelled_ = true;
    return successed_;
}

void THttpGetThread::Execute()
{
    cancelled_ = false;
    for (int attempt = 0; attempt < kAttempts && !cancelled_; ++attempt)
        if (Attempt()) break;
    if (successed_) {
        if (OnComplete) OnComplete(owner_, Index);
        return;
    }
    QFile::remove(OutFileName);
    if (OnError) OnError(owner_, 0, Index);
}

}  // namespace tav
