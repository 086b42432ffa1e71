#include "platform/prompts.h"
#include "platform/held_press.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <utility>

namespace tav {

namespace {
// A prompt opened from inside a press (a value the press stepped to and the
// program refuses) takes the press's release: made with the application, the
// watch is there before any press.
Q_COREAPP_STARTUP_FUNCTION(EndPressesHeldAcrossModalWindows)

QtPrompts &QtInstance()
{
    static QtPrompts instance;
    return instance;
}
Prompts *g_current = nullptr;
QPointer<QWidget> g_calling;
// The window the last prompt stood over.
QPointer<QWidget> g_lastOver;

QMessageBox::Icon ToQt(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

QString CaptionOr(const QString &caption)
{
    return caption.isEmpty() ? QApplication::applicationName() : caption;
}

// A form made once stands over the window it is shown from while it is
// shown, as a message box does over its parent; made for another window, or
// for none, it would otherwise open behind a window kept on top. Forms,
// message boxes and file dialogs alike open centred over that window.
//
// The form's window is left to the toolkit to make, as it shows the form:
// the toolkit makes it just before the form's show event and maps it just
// after, so that event is where it is told whom it stands over and where it
// opens. Asking for the form's window ahead (winId()) would mark it native,
// and a native window whose parent widget is the main window makes the
// toolkit give native windows to every child of the main window (menu bar,
// tool bar, body), which a window composed through OpenGL (the web banner's)
// can no longer draw: it would keep its last picture for good.
//
// The toolkit makes the calling window again when a browser's first page
// draws into it: the form then stands over the new one and is raised above it.
class StandingOver : public QObject {
public:
    StandingOver(QDialog &form, QWidget *over)
    {
        if (!over || !form.isWindow()) return;
        QWidget *window = over->window();
        if (window == &form || form.isAncestorOf(window) || !window->windowHandle()) return;
        form_ = &form;
        window_ = window;
        g_lastOver = window;
        placed_ = form.testAttribute(Qt::WA_Moved);
        form.installEventFilter(this);
        window->installEventFilter(this);
        if (form.windowHandle()) Stand();
    }
    ~StandingOver() override
    {
        if (window_) {
            // A prompt shown over this one (a login's refusal) was the last
            // to stand over a window: once this one closes, the next stands
            // over what this one stood over, not over this one, now hidden.
            g_lastOver = window_;
            window_->removeEventFilter(this);
        }
        if (!form_) return;
        form_->removeEventFilter(this);
        if (handle_) handle_->setTransientParent(previous_);
        // Placed by us, not by the form: the next showing places it anew.
        if (!placed_) form_->setAttribute(Qt::WA_Moved, false);
    }
    StandingOver(const StandingOver &) = delete;
    StandingOver &operator=(const StandingOver &) = delete;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == form_ && event->type() == QEvent::Show && !event->spontaneous()) {
            Stand();
            if (placed_) return false;
            // The form's own show handling first, which may size it for what
            // it shows (and would centre it over its parent widget, or over
            // the screen without one); then it is centred over its calling
            // window at that size, before it is mapped.
            static_cast<QObject *>(form_.data())->event(event);
            // What that handling filled in lays the form out again now, not
            // once it is mapped, where it would grow from its top.
            if (form_ && form_->layout()) form_->layout()->activate();
            if (form_ && window_) CentreOver(*form_, *window_);
            return true;
        } else if (watched == window_ && event->type() == QEvent::WinIdChange && window_->windowHandle()) {
            // After the new window has been shown.
            QTimer::singleShot(0, this, [this] {
                if (!handle_ || !window_ || !window_->windowHandle()) return;
                handle_->setTransientParent(window_->windowHandle());
                if (form_) form_->raise();
            });
        }
        return false;
    }

private:
    void Stand()
    {
        QWindow *handle = form_ ? form_->windowHandle() : nullptr;
        if (!handle || !window_ || !window_->windowHandle()) return;
        if (!handle_) {
            handle_ = handle;
            previous_ = handle->transientParent();
        }
        handle->setTransientParent(window_->windowHandle());
    }

    // Its inside centred over the calling window's, within the screen's
    // room. The toolkit places a window by its frame, which it knows only
    // once the window manager has framed the window: its own placing puts a
    // dialog shown for the first time higher by the frame's title than when
    // shown again. Placed by its inside, it opens at the same place each time.
    static void CentreOver(QWidget &form, const QWidget &window)
    {
        QRect inside(QPoint(), form.size());
        inside.moveCenter(window.geometry().center());
        const QPoint frame = form.geometry().topLeft() - form.pos();
        if (const QScreen *screen = window.screen()) {
            const QRect room = screen->availableGeometry();
            inside.moveRight(qMin(inside.right(), room.right()));
            inside.moveBottom(qMin(inside.bottom(), room.bottom()));
            inside.moveLeft(qMax(inside.left(), room.left() + frame.x()));
            inside.moveTop(qMax(inside.top(), room.top() + frame.y()));
        }
        form.move(inside.topLeft() - frame);
    }

    QPointer<QWindow> handle_;
    QPointer<QWindow> previous_;
    QPointer<QDialog> form_;
    QPointer<QWidget> window_;
    bool placed_ = false;
};
}  // namespace

QWidget *PromptParent()
{
    if (QWidget *modal = QApplication::activeModalWidget()) return modal;
    if (g_calling && g_calling->isVisible()) return g_calling;
    if (QWidget *active = QApplication::activeWindow()) return active;
    // Between two prompts, one closed and the next shown at once, no window
    // is active until the window manager gives the focus back.
    if (g_lastOver && g_lastOver->isVisible()) return g_lastOver;
    return nullptr;
}

CallingWindow::CallingWindow(QWidget &window) : previous_(g_calling) { g_calling = &window; }
CallingWindow::~CallingWindow() { g_calling = previous_; }

Prompts &prompts() { return g_current ? *g_current : QtInstance(); }
void SetPrompts(Prompts *p) { g_current = p; }

QString ChooseFileAskingToReplace(FileDialogRequest request)
{
    request.confirmOverwrite = false;
    for (;;) {
        const QString path = prompts().ChooseFile(request);
        if (path.isEmpty() || !QFileInfo::exists(path)) return path;
        if (prompts().Ask(QStringLiteral("文件已存在，是否覆盖原文件？"), QStringLiteral("操作提示："), Buttons::YesNo,
                          Icon::Question) == Answer::Yes)
            return path;
    }
}

void QtPrompts::Message(const QString &text, const QString &caption, Icon icon)
{
    QMessageBox box(ToQt(icon), CaptionOr(caption), text, QMessageBox::Ok, PromptParent());
    const StandingOver standing(box, box.parentWidget());
    box.exec();
}

Answer QtPrompts::Ask(const QString &text, const QString &caption, Buttons buttons, Icon icon)
{
    QMessageBox::StandardButtons set;
    switch (buttons) {
    case Buttons::Ok: set = QMessageBox::Ok; break;
    case Buttons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Buttons::YesNo: set = QMessageBox::Yes | QMessageBox::No; break;
    case Buttons::YesNoCancel: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    }
    QMessageBox box(ToQt(icon), CaptionOr(caption), text, set, PromptParent());
    const StandingOver standing(box, box.parentWidget());
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
}

void QtPrompts::ShowError(const QString &text, const QString &caption)
{
    Message(text, caption, Icon::Error);
}

QString QtPrompts::ChooseFile(const FileDialogRequest &r)
{
    QFileDialog dialog(PromptParent(), r.caption, r.initialPath, r.filter);
    dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!r.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(r.defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !r.confirmOverwrite);
    const StandingOver standing(dialog, dialog.parentWidget());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

QStringList Prompts::ChooseFiles(const FileDialogRequest &request)
{
    const QString file = ChooseFile(request);
    return file.isEmpty() ? QStringList() : QStringList{file};
}

QStringList QtPrompts::ChooseFiles(const FileDialogRequest &r)
{
    QFileDialog dialog(PromptParent(), r.caption, r.initialPath, r.filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (!r.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(r.defaultSuffix);
    const StandingOver standing(dialog, dialog.parentWidget());
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

// The folder and colour choosers are made here, not by Qt's static
// functions, which show them where Qt places them: they open centred over
// their calling window as the file dialogs do.
QString QtPrompts::ChooseFolder(const QString &caption, const QString &initial)
{
    QFileDialog dialog(PromptParent(), caption, initial);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    const StandingOver standing(dialog, dialog.parentWidget());
    if (dialog.exec() != QDialog::Accepted) return QString();
    return dialog.selectedFiles().value(0);
}

QColor QtPrompts::ChooseColor(const QColor &initial, const QString &caption)
{
    QColorDialog dialog(initial, PromptParent());
    if (!caption.isEmpty()) dialog.setWindowTitle(caption);
    const StandingOver standing(dialog, dialog.parentWidget());
    if (dialog.exec() != QDialog::Accepted) return QColor();
    return dialog.selectedColor();
}

int QtPrompts::ShowModal(QDialog &form)
{
    const StandingOver standing(form, PromptParent());
    return form.exec();
}

ConsolePrompts::ConsolePrompts(QString program) : program_(std::move(program)) {}

void ConsolePrompts::Say(const QString &text) const
{
    std::fprintf(stderr, "%s: %s\n", program_.toLocal8Bit().constData(), text.toLocal8Bit().constData());
}

void ConsolePrompts::Message(const QString &text, const QString &, Icon) { Say(text); }

Answer ConsolePrompts::Ask(const QString &text, const QString &, Buttons buttons, Icon)
{
    Say(text);
    return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
}

void ConsolePrompts::ShowError(const QString &text, const QString &) { Say(text); }
QString ConsolePrompts::ChooseFile(const FileDialogRequest &) { return {}; }
QString ConsolePrompts::ChooseFolder(const QString &, const QString &) { return {}; }
QColor ConsolePrompts::ChooseColor(const QColor &, const QString &) { return {}; }
int ConsolePrompts::ShowModal(QDialog &) { return 2; }

ScriptedPrompts::ScriptedPrompts() : previous_(g_current) { SetPrompts(this); }
ScriptedPrompts::~ScriptedPrompts() { SetPrompts(previous_); }

QStringList ScriptedPrompts::Texts() const
{
    QStringList out;
    for (const auto &r : records)
        if (r.kind == QLatin1String("message") || r.kind == QLatin1String("error") || r.kind == QLatin1String("ask"))
            out << r.text;
    return out;
}

void ScriptedPrompts::Stand()
{
    if (!whileShown) return;
    QWidget box(PromptParent(), Qt::Dialog);
    box.setWindowModality(Qt::ApplicationModal);
    box.resize(120, 60);
    box.show();
    whileShown();
}

void ScriptedPrompts::Message(const QString &text, const QString &caption, Icon)
{
    records.push_back({QStringLiteral("message"), text, caption, PromptParent()});
    Stand();
}

Answer ScriptedPrompts::Ask(const QString &text, const QString &caption, Buttons buttons, Icon)
{
    records.push_back({QStringLiteral("ask"), text, caption, PromptParent()});
    Stand();
    if (answers.empty()) return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
}

void ScriptedPrompts::ShowError(const QString &text, const QString &caption)
{
    records.push_back({QStringLiteral("error"), text, caption, PromptParent()});
    Stand();
}

QString ScriptedPrompts::ChooseFile(const FileDialogRequest &request)
{
    records.push_back({QStringLiteral("file"), request.filter, request.caption, PromptParent()});
    fileRequests.push_back(request);
    if (files.empty()) return QString();
    QString f = files.front();
    files.pop_front();
    return f;
}

QStringList ScriptedPrompts::ChooseFiles(const FileDialogRequest &request)
{
    records.push_back({QStringLiteral("files"), request.filter, request.caption, PromptParent()});
    fileRequests.push_back(request);
    if (fileLists.empty()) return {};
    QStringList f = fileLists.front();
    fileLists.pop_front();
    return f;
}

QString ScriptedPrompts::ChooseFolder(const QString &caption, const QString &)
{
    records.push_back({QStringLiteral("folder"), QString(), caption, PromptParent()});
    if (folders.empty()) return QString();
    QString f = folders.front();
    folders.pop_front();
    return f;
}

QColor ScriptedPrompts::ChooseColor(const QColor &, const QString &caption)
{
    records.push_back({QStringLiteral("color"), QString(), caption, PromptParent()});
    if (colors.empty()) return QColor();
    QColor c = colors.front();
    colors.pop_front();
    return c;
}

int ScriptedPrompts::ShowModal(QDialog &form)
{
    records.push_back({QStringLiteral("modal"), form.objectName(), form.windowTitle(), PromptParent()});
    if (modals.empty()) return QDialog::Rejected;
    auto run = std::move(modals.front());
    modals.pop_front();
    return run(form);
}

}  // namespace tav
