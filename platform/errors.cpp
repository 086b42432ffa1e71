/*
 * ShowException rethrows the captured exception to find out its type and picks the text to show.
 * RunGuarded catches everything a handler throws and passes it on.
 */
#include "platform/errors.h"
#include "platform/prompts.h"

#include <QCoreApplication>
#include <cstdio>

namespace tav {

TavError::TavError(const QString &message)
    : std::runtime_error(message.toStdString()), message_(message) {}

TavError::TavError(const QString &message, const QString &told)
    : std::runtime_error(message.toStdString()), message_(message), told_(told) {}

void ShowException(const std::exception_ptr &error)
{
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const TavError &e) {
        text = e.told();
        // When the told text differs, the full message goes to stderr so it is not lost.
        if (text != e.message()) std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    } catch (const std::exception &e) {
        text = QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    // A foreign exception leaves text empty, but the box is still shown.
    prompts().ShowError(text, QCoreApplication::applicationName());
}

bool RunGuarded(const std::function<void()> &body)
{
    try {
        body();
        return true;
    } catch (...) {
        ShowException(std::current_exception());
        return false;
    }
}

}  // namespace tav
