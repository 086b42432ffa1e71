#pragma once
// The start shared by the suite's programs: the application made with what
// has to be asked for before it exists, the installed program folder made
// ready, the application named with Qt's own texts in Chinese and its
// program folder checked, and the splash of the two main programs painted
// for its time.
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QWidget;

namespace tav {

// How a program tells why it cannot start: a message box (ShowStartFault),
// or a line on the error output (PrintStartFault).
using StartFault = std::function<void(const QString &message)>;
void ShowStartFault(const QString &message);
void PrintStartFault(const QString &message);

// Makes the application, with Qt's dates, sizes and kinds of files in
// Chinese (China) whatever the machine's language, names it
// `applicationName` with Qt's own texts in Chinese, gives its style the
// standard icons kept (platform/kept_icons_style.h), and runs the program's
// body in it once the installed program folder is ready; a folder that
// cannot be made ends the program with 1 after `fault` named why, as every
// later message says things: under the program's name, with Chinese buttons.
int RunProgram(int &argc, char **argv, const QString &applicationName, const std::function<int()> &body,
               const StartFault &fault = ShowStartFault);

// The application named, Qt's own texts in Chinese, and the program folder
// checked: false, after `fault` named why, when it cannot be used (every
// path of a program lies below it, and would otherwise resolve against "/").
bool BeginProgram(const QString &applicationName, const StartFault &fault = ShowStartFault);

// The about picture of the program titled `program`, without a frame, as
// the splash, shown and painted for the time given (none for 0 or less;
// `size` empty: its own size). The
// window system shows and paints it only through the event loop, which
// therefore runs meanwhile: a sleep would leave it black for its time.
// Nothing else exists yet to receive events.
std::unique_ptr<QWidget> ShowSplash(int milliseconds, const QString &program, QSize size = QSize());

// The forms a program makes once at start, in their order, each told to
// `created` by its object name as it is made. A form's reference (a global
// of its class, or a member of the main window) is set as it is made; when
// the forms go, every reference is cleared first, and then the forms are
// destroyed, the last made first.
class ProgramForms {
public:
    explicit ProgramForms(std::function<void(const QString &)> created) : created_(std::move(created)) {}
    ~ProgramForms();
    ProgramForms(const ProgramForms &) = delete;
    ProgramForms &operator=(const ProgramForms &) = delete;

    template <class Form, class... Args>
    Form &Make(Form **reference, Args &&...args)
    {
        auto form = std::make_unique<Form>(std::forward<Args>(args)...);
        Form &made = *form;
        forms_.push_back(std::move(form));
        if (reference) {
            *reference = &made;
            clear_.push_back([reference] { *reference = nullptr; });
        }
        if (created_) created_(made.objectName());
        return made;
    }

private:
    std::function<void(const QString &)> created_;
    std::vector<std::unique_ptr<QObject>> forms_;
    std::vector<std::function<void()>> clear_;
};

}  // namespace tav
