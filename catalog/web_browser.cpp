#include "catalog/web_browser.h"

#include "catalog/web_engine_backend.h"
#include "platform/installed_layout.h"

#include <QGuiApplication>
#include <QLibrary>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace tav {

namespace {

// A function of one of the programs' own modules, loaded once per process by
// its caller; null when it cannot be.
QFunctionPointer ModuleFunction(const char *file, const char *name)
{
    // Only from the programs' own folder: code is never taken from the
    // program folder the user writes to.
    QLibrary module(ExecutableFolder() + QLatin1Char('/') + QLatin1String(file));
    const QFunctionPointer found = module.resolve(name);
    if (!found) qWarning("the module %s could not be loaded: %s", file, qPrintable(module.errorString()));
    return found;
}

// The module's maker, loaded once per process; null when it cannot be.
MakeWebEngineBackendFunction WebEngineMaker()
{
    static const auto maker =
        reinterpret_cast<MakeWebEngineBackendFunction>(ModuleFunction(kWebEngineModuleFile, kMakeWebEngineBackendName));
    return maker;
}

MakeOpenGLCompositionFunction OpenGLCompositionMaker()
{
    static const auto maker = reinterpret_cast<MakeOpenGLCompositionFunction>(
        ModuleFunction(kOpenGLCompositionModuleFile, kMakeOpenGLCompositionName));
    return maker;
}

}  // namespace

TCppWebBrowser::TCppWebBrowser(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Composed through OpenGL from the window's first showing
    // (web_engine_backend.h); offscreen, where tests run, nothing is composed.
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal")) {
        if (const MakeOpenGLCompositionFunction make = OpenGLCompositionMaker()) make(this);
    }
}

TCppWebBrowser::~TCppWebBrowser() = default;

QWidget *TCppWebBrowser::View() const { return view_ ? view_->View() : nullptr; }

bool TCppWebBrowser::EnsureView()
{
    if (view_) return true;
    const MakeWebEngineBackendFunction make = WebEngineMaker();
    if (!make) return false;
    WebEngineBackend::Events events;
    events.progress = [this](int progress) { emit ProgressChange(progress, 100); };
    events.loadStarted = [this] { ++navigations_; };
    events.loadEnded = [this](bool failed) {
        const QUrl url = view_->Url();
        // A failed page still completes, showing the browser's error page.
        // An HTTP error status is a failure like a network error.
        lastFailed_ = failed;
        if (failed) emit NavigateError(url);
        emit NavigateComplete2(url);
    };
    view_.reset(make(this, std::move(events)));
    layout()->addWidget(view_->View());
    return true;
}

void TCppWebBrowser::NavigatePostData(const QUrl &url, const QByteArray &postData, const QByteArray &contentType)
{
    // Without the web engine the control stays blank (the warning names why);
    // reporting a failure would only start the forms' fallback pages, which
    // fail the same way.
    if (!EnsureView()) return;
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
        // A form post means nothing to a local page.
        view_->Load(url);
        return;
    }
    view_->Post(url, postData, contentType);
}

QString TCppWebBrowser::LocationURL() const
{
    if (!view_) return QString();
    return view_->Url().toString();
}

void TCppWebBrowser::GoBack()
{
    if (view_) view_->Back();
}

void TCppWebBrowser::ReadBodyInnerHtml(const std::function<void(const QString &)> &done)
{
    if (!view_) {
        done(QString());
        return;
    }
    view_->RunScript(QStringLiteral("document.body ? document.body.innerHTML : ''"),
                     [done](const QVariant &result) { done(result.toString()); });
}

void TCppWebBrowser::CallPageFunction(const QString &name, const std::function<void(const PageFunctionAnswer &)> &done)
{
    PageFunctionAnswer unanswered;
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*$"));
    if (!view_ || !identifier.match(name).hasMatch()) {
        done(unanswered);
        return;
    }
    unanswered.askedOn = view_->Url();
    // Run in the page's own world, where its functions live. A missing
    // function or one that throws answers null, told apart from any text.
    const QString script = QStringLiteral(
                               "(function () { try { if (typeof %1 !== 'function') return null;"
                               " var v = %1(); return v === undefined || v === null ? '' : String(v); }"
                               " catch (e) { return null; } })()")
                               .arg(name);
    QPointer<TCppWebBrowser> self(this);
    const quint64 navigation = navigations_;
    view_->RunScript(script, [self, navigation, unanswered, done](const QVariant &result) {
        if (!self) return;
        PageFunctionAnswer answer = unanswered;
        answer.pageStillShown = self->navigations_ == navigation && self->view_->Url() == answer.askedOn;
        answer.answered = result.typeId() == QMetaType::QString;
        if (answer.answered) answer.text = result.toString();
        done(answer);
    });
}

}  // namespace tav
