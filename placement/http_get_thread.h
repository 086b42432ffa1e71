#pragma once
// The download object of the design program's web templates: one address
// into one file, up to five attempts without pause, its steps reported by
// events. It runs on the caller's thread when Execute is called and lets the
// window paint and take input while it waits (a handler must not start
// another download on the same object meanwhile).
//
// Each attempt is one transfer (catalog/http_transfer.h): the file is written
// under a temporary name and takes its name only when the answer was 200
// with a Content-Length the body matched, so a failed attempt, a failed
// create or write included, leaves no file; OnError is raised once after the
// last attempt with no output left.
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

namespace tav {

class THttpGetThread {
public:
    explicit THttpGetThread(QObject *owner);

    QString URL;
    QString OutFileName;
    // Resuming into an existing file is not offered: every attempt starts afresh.
    bool FromBreakpoint = false;
    int32_t Index = 0;
    uint32_t StartPostion = 0;
    // Largest body taken; a larger one fails the attempt.
    int64_t MaxBytes = -1;  // -1: the download limits' cap

    bool Successed() const { return successed_; }
    bool Connected() const { return connected_; }
    // The announced length of the current attempt; all ones when none was read.
    uint32_t GetBytes() const { return getBytes_; }

    // The first argument of every event is the owner given to the constructor.
    std::function<void(QObject *sender, int32_t index)> OnComplete;
    std::function<void(QObject *sender, int32_t index)> OnAbort;
    std::function<void(QObject *sender, int32_t errorCode, int32_t index)> OnError;
    // The length travels in the index argument.
    std::function<void(QObject *sender, int32_t length)> OnGetFileSize;
    std::function<void(QObject *sender, uint32_t position, uint32_t max, int32_t index)> OnProgress;
    std::function<void(QObject *sender, const QString &msg, int32_t index)> OnStatusText;

    // Runs the attempts and raises OnComplete or OnError once. Esc ends the
    // running attempt and the attempts left (OnError).
    void Execute();

    static constexpr int kAttempts = 5;
    static constexpr int kChunk = 1024;

private:
    void Status(const QString &text);
    bool Attempt();

    QObject *owner_;
    bool successed_ = false;
    bool connected_ = false;
    bool cancelled_ = false;
    uint32_t getBytes_ = 0;
};

}  // namespace tav
