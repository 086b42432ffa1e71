#pragma once
// The application's standard exception display. Every event handler runs its
// body through RunGuarded, so no exception ever unwinds through Qt's event
// loop; what escapes a handler is shown once and the program goes on.
#include <QString>
#include <functional>
#include <stdexcept>

namespace tav {

// Base of the errors this system raises itself; the message is user text.
class TavError : public std::runtime_error {
public:
    explicit TavError(const QString &message);
    QString message() const { return message_; }
private:
    QString message_;
};

// The class library's conversion error of a bad number text.
class EConvertError : public TavError {
public:
    using TavError::TavError;
};

// A stored form that is cut short or inconsistent.
class StreamError : public TavError {
public:
    using TavError::TavError;
};

// A database statement or connection that failed.
class DatabaseError : public TavError {
public:
    using TavError::TavError;
};

// Shows an exception the way the class library did: its message in an error
// box captioned with the application's title. A foreign exception shows an
// empty message.
void ShowException(const std::exception_ptr &error);

// Runs a handler body; anything it throws goes to ShowException.
// Returns false when the body threw.
bool RunGuarded(const std::function<void()> &body);

}  // namespace tav
