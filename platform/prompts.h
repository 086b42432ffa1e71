#pragma once
// One interface for everything that waits on the user: message boxes,
// questions, file, colour and folder dialogs and modal forms. The programs use
// QtPrompts; tests install ScriptedPrompts, which answers from a script and
// records every text and caption, so no test ever blocks on a dialog.
#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QDialog;
class QWidget;

namespace tav {

// The caption the programs give their prompts.
inline const QString kPromptCaption = QStringLiteral("操作提示：");

enum class Answer { Ok, Cancel, Yes, No };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Icon { None, Information, Warning, Error, Question };

struct FileDialogRequest {
    bool save = false;
    QString caption;
    QString filter;       // Qt filter text, "图片 (*.jpg *.bmp)"
    QString initialPath;
    QString defaultSuffix;
    bool confirmOverwrite = true;  // a save dialog asks before replacing a file
};

class Prompts {
public:
    virtual ~Prompts() = default;
    // A message box with an OK button.
    virtual void Message(const QString &text, const QString &caption = QString(), Icon icon = Icon::None) = 0;
    // A question; returns the button chosen (closing the box counts as Cancel,
    // or No when there is no Cancel button).
    virtual Answer Ask(const QString &text, const QString &caption, Buttons buttons, Icon icon = Icon::Question) = 0;
    // The standard exception display.
    virtual void ShowError(const QString &text, const QString &caption) = 0;
    // Empty text when the dialog was cancelled.
    virtual QString ChooseFile(const FileDialogRequest &request) = 0;
    // An open dialog that takes several files, in the order chosen; empty
    // when cancelled. By default the one file of ChooseFile.
    virtual QStringList ChooseFiles(const FileDialogRequest &request);
    virtual QString ChooseFolder(const QString &caption, const QString &initial) = 0;
    // Invalid colour when cancelled.
    virtual QColor ChooseColor(const QColor &initial, const QString &caption = QString()) = 0;
    // Shows a form modally and returns its result code.
    virtual int ShowModal(QDialog &form) = 0;
};

// The window a prompt stands over, its calling window: the modal window in
// front (a dialog run over the main window, whose own dialogs must not open
// behind it), else the active window, else (between two prompts, before the
// window manager has given the focus back) the window the last prompt stood
// over; none when none of them is shown. Every
// message box and dialog of QtPrompts is its child, and a form it shows
// stands over it while shown, so a window manager keeps them above it, a
// window kept on top included.
QWidget *PromptParent();

// While it lives, prompts that no modal window stands in front of stand over
// `window`, whichever window is active: a step a window runs by itself (its
// start timer's) calls from that window, which a window manager whose focus
// follows the pointer may not have made the active one.
class CallingWindow {
public:
    explicit CallingWindow(QWidget &window);
    ~CallingWindow();
    CallingWindow(const CallingWindow &) = delete;
    CallingWindow &operator=(const CallingWindow &) = delete;

private:
    QPointer<QWidget> previous_;
};

// The prompts in force; QtPrompts unless a test installed another.
Prompts &prompts();
// Installs prompts for the rest of the run (or until replaced); nullptr restores QtPrompts.
void SetPrompts(Prompts *p);

// Message box shorthand used by handlers: ShowMessage("请先选择区域。").
inline void ShowMessage(const QString &text) { prompts().Message(text); }

// A save dialog whose command asks its own question before a file is
// replaced: "文件已存在，是否覆盖原文件？" (Yes/No, "操作提示："); No shows
// the dialog again. The path chosen, empty when cancelled.
QString ChooseFileAskingToReplace(FileDialogRequest request);

class QtPrompts : public Prompts {
public:
    void Message(const QString &text, const QString &caption, Icon icon) override;
    Answer Ask(const QString &text, const QString &caption, Buttons buttons, Icon icon) override;
    void ShowError(const QString &text, const QString &caption) override;
    QString ChooseFile(const FileDialogRequest &request) override;
    QStringList ChooseFiles(const FileDialogRequest &request) override;
    QString ChooseFolder(const QString &caption, const QString &initial) override;
    QColor ChooseColor(const QColor &initial, const QString &caption) override;
    int ShowModal(QDialog &form) override;
};

// For a tool nobody sits at: what would be shown goes to the error output as
// "<program>: <text>", every question is declined (No to Yes/No, Cancel to
// the rest) and every chooser and form cancelled.
class ConsolePrompts : public Prompts {
public:
    explicit ConsolePrompts(QString program);
    void Message(const QString &text, const QString &caption, Icon icon) override;
    Answer Ask(const QString &text, const QString &caption, Buttons buttons, Icon icon) override;
    void ShowError(const QString &text, const QString &caption) override;
    QString ChooseFile(const FileDialogRequest &request) override;
    QString ChooseFolder(const QString &caption, const QString &initial) override;
    QColor ChooseColor(const QColor &initial, const QString &caption) override;
    int ShowModal(QDialog &form) override;

private:
    void Say(const QString &text) const;
    QString program_;
};

// Answers from queues and records every prompt. An empty queue answers with a
// default (Cancel, the empty text, an invalid colour, the form's rejection),
// so a forgotten answer fails the test instead of hanging it.
class ScriptedPrompts : public Prompts {
public:
    struct Record {
        QString kind;  // "message", "ask", "error", "file", "files", "folder", "color", "modal"
        QString text;
        QString caption;
        // The window QtPrompts would have shown it over (PromptParent).
        QPointer<QWidget> parent;
    };
    ScriptedPrompts();   // installs itself
    ~ScriptedPrompts() override;  // restores the previous prompts

    std::deque<Answer> answers;
    std::deque<QString> files;
    std::deque<QStringList> fileLists;  // answers of ChooseFiles
    std::deque<QString> folders;
    std::deque<QColor> colors;
    // A modal form runs this instead of its event loop; returns the result code.
    std::deque<std::function<int(QDialog &)>> modals;
    std::vector<Record> records;
    // Every file dialog's request, in order (ChooseFile and ChooseFiles).
    std::vector<FileDialogRequest> fileRequests;
    // When set, runs while each message, question and error stands, with a
    // modal window in front of the others as QtPrompts' box would be: what
    // it delivers through the window system to a window behind is blocked.
    std::function<void()> whileShown;

    // Texts of every message and error shown, in order.
    QStringList Texts() const;

    void Message(const QString &text, const QString &caption, Icon icon) override;
    Answer Ask(const QString &text, const QString &caption, Buttons buttons, Icon icon) override;
    void ShowError(const QString &text, const QString &caption) override;
    QString ChooseFile(const FileDialogRequest &request) override;
    QStringList ChooseFiles(const FileDialogRequest &request) override;
    QString ChooseFolder(const QString &caption, const QString &initial) override;
    QColor ChooseColor(const QColor &initial, const QString &caption) override;
    int ShowModal(QDialog &form) override;

private:
    void Stand();
    Prompts *previous_ = nullptr;
};

}  // namespace tav
