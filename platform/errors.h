#pragma once
// The application's standard exception display. Every event handler runs its
// body through RunGuarded, so no exception ever unwinds through Qt's event
// loop; what escapes a handler is shown once and the program goes on.
#include <QString>
#include <functional>
#include <stdexcept>

namespace tav {

// Base of the errors this system raises itself; the message is user text,
// unless the error comes with words of its own for the person: then the
// message is the whole account (statements, paths, another program's
// words) and goes to the error output only.
class TavError : public std::runtime_error {
public:
    explicit TavError(const QString &message);
    TavError(const QString &message, const QString &told);
    QString message() const { return message_; }
    // What the person is told.
    QString told() const { return told_.isEmpty() ? message_ : told_; }
private:
    QString message_;
    QString told_;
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
// box captioned with the application's title. An error with words of its own
// for the person shows those, its message going to the error output. A
// foreign exception shows an empty message.
void ShowException(const std::exception_ptr &error);

// Runs a handler body; anything it throws goes to ShowException.
// Returns false when the body threw.
bool RunGuarded(const std::function<void()> &body);

}  // namespace tav
