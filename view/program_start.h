#pragma once
// The start shared by the suite's programs: the application made with what
// has to be asked for before it exists, the installed program folder made
// ready, the application named with Qt's own texts in Chinese and its
// program folder checked, and the splash of the two main programs painted
// for its time.
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace tav {

// How a program tells why it cannot start.
using StartFault = std::function<void(const QString &message)>;

// Makes the application and runs the program's body in it once the
// installed program folder is ready; a folder that cannot be made ends the
// program with 1 after `fault` named why.
int RunProgram(int &argc, char **argv, const std::function<int()> &body, const StartFault &fault);

// The application named, Qt's own texts in Chinese, and the program folder
// checked: false, after `fault` named why, when it cannot be used (every
// path of a program lies below it, and would otherwise resolve against "/").
bool BeginProgram(const QString &applicationName, const StartFault &fault);

// The about picture without a frame as the splash, shown and painted for
// the time given (none for 0 or less; `size` empty: its own size). The
// window system shows and paints it only through the event loop, which
// therefore runs meanwhile: a sleep would leave it black for its time.
// Nothing else exists yet to receive events.
std::unique_ptr<QWidget> ShowSplash(int milliseconds, QSize size = QSize());

}  // namespace tav
