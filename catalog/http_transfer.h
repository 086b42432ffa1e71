#pragma once
// The one HTTP transfer of the programs: a GET of an http or https address
// into a file. The body is written under a temporary name in the target's
// folder and takes the target's name only once it has arrived whole with a
// 2xx status, so no error page, cut body or stalled transfer ever stands in
// a file's place; an older file of that name is removed first.
//
// A transfer ends:
//  - when a stall period passes with less than kStallProgressBytes received
//    (headers then silence, a trickle, a body that never ends);
//  - when a rate window passes with less than its bytes received (a body
//    that comes in bursts just large enough for the stall rule, slower than
//    1 KB/s on average over two minutes); the windows run from the answer's
//    headers;
//  - when the announced or the received size passes the cap;
//  - when the user presses Esc (CancelTransfers);
//  - when the file cannot be created or written.
// The reply's read buffer is bounded, so memory stays flat whatever the
// network's speed. While it waits the window keeps painting; other user input
// is held back unless the settings let it through.
#include <QString>
#include <cstdint>
#include <functional>

namespace tav {

// Product files and update packages are a few MB; nothing the programs fetch
// comes near this.
inline constexpr int64_t kDownloadSizeCap = 256LL * 1024 * 1024;
inline constexpr int kDefaultStallMs = 30000;
// Less than this in a stall period counts as receiving nothing.
inline constexpr int64_t kStallProgressBytes = 4096;
// Less than this in a rate window is too slow to ever finish: 1 KB/s over two minutes.
inline constexpr int kDefaultRateWindowMs = 120000;
inline constexpr int64_t kRateWindowBytes = 120 * 1024;
// Bytes the network layer may hold for the transfer before it is read.
inline constexpr int64_t kTransferReadBuffer = 64 * 1024;

struct TransferLimits {
    int64_t maxBytes = kDownloadSizeCap;
    int stallMs = kDefaultStallMs;
    int64_t stallBytes = kStallProgressBytes;
    int rateWindowMs = kDefaultRateWindowMs;
    int64_t rateWindowBytes = kRateWindowBytes;
};

// The limits every transfer starts from; tests set them short.
TransferLimits DownloadLimits();
void SetDownloadLimits(const TransferLimits &limits);

struct TransferSettings {
    TransferLimits limits = DownloadLimits();
    // Largest single read from the reply; a read asks for this much, or for
    // what is still missing of an announced length when that is less.
    int64_t chunk = 64 * 1024;
    // Success needs status 200 and a Content-Length the body matches; an
    // answer without one is refused at its headers.
    bool requireLength = false;
    // Mouse and key input reach the windows while the transfer waits; else
    // only painting goes on and Esc cancels.
    bool userInput = false;
};

enum class TransferOutcome {
    Complete,
    BadAddress,      // not a valid http or https address
    NoAnswer,        // the connection failed before any headers came
    HttpFailure,     // a status other than 2xx (or, with requireLength, no length)
    NetworkFailure,  // the connection failed after the headers
    Incomplete,      // the body ended before its announced length
    Stalled,
    TooSlow,  // a rate window passed with less than its bytes
    TooLarge,
    Cancelled,
    CreateFailed,  // the file could not be created
    WriteFailed,   // the file could not be written or put in place
};

struct TransferResult {
    TransferOutcome outcome = TransferOutcome::NoAnswer;
    int status = 0;        // HTTP status, 0 when none came
    int64_t length = -1;   // Content-Length, -1 when none was announced
    int64_t received = 0;  // body bytes written
    QString error;         // the network layer's text, when it failed
    bool Ok() const { return outcome == TransferOutcome::Complete; }
};

struct TransferEvents {
    // The headers came (status, Content-Length or -1); the file is not created yet.
    std::function<void(int status, int64_t length)> headers;
    // The file was created (true) or could not be (false, the transfer ends).
    std::function<void(bool created)> fileCreated;
    // After every read written to the file: bytes so far, announced length or -1.
    std::function<void(int64_t received, int64_t length)> progress;
};

TransferResult TransferToFile(const QString &url, const QString &path, const TransferSettings &settings = {},
                              const TransferEvents &events = {});

// Ends every transfer that is waiting now, as Esc does.
void CancelTransfers();

// True when a name taken from an address (its last segment with its query)
// can name a file inside a fixed folder: not empty, no leading ".", no "/" or
// "\", no "..", no control character, at most 255 bytes. Unlike a product
// number it may hold "?", "=" and "&".
bool IsDownloadedFileName(const QString &name);

}  // namespace tav
