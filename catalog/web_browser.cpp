#include "catalog/web_browser.h"

#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace tav {

TCppWebBrowser::TCppWebBrowser(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void TCppWebBrowser::EnsureView()
{
    if (view_) return;
    view_ = new QWebEngineView(this);
    layout()->addWidget(view_);
    connect(view_, &QWebEngineView::loadProgress, this, [this](int progress) { emit ProgressChange(progress, 100); });
    connect(view_->page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        // A stopped load leaves the page that was there; it neither completes
        // nor fails. An HTTP error status is a failure like a network error.
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) ++navigations_;
        const bool failed = info.status() == QWebEngineLoadingInfo::LoadFailedStatus;
        if (!failed && info.status() != QWebEngineLoadingInfo::LoadSucceededStatus) return;
        const QUrl url = view_->url();
        // A failed page still completes, showing the browser's error page.
        lastFailed_ = failed;
        if (failed) emit NavigateError(url);
        emit NavigateComplete2(url);
    });
}

void TCppWebBrowser::NavigatePostData(const QUrl &url, const QByteArray &postData, const QByteArray &contentType)
{
    EnsureView();
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
        // A form post means nothing to a local page.
        view_->load(url);
        return;
    }
    QWebEngineHttpRequest request(url, QWebEngineHttpRequest::Post);
    request.setHeader(QByteArrayLiteral("Content-Type"), contentType);
    request.setPostData(postData);
    view_->load(request);
}

void TCppWebBrowser::ShowBlankPage()
{
    EnsureView();
    view_->load(QUrl(QStringLiteral("about:blank")));
}

QString TCppWebBrowser::LocationURL() const
{
    if (!view_) return QString();
    return view_->url().toString();
}

void TCppWebBrowser::GoBack()
{
    if (view_) view_->back();
}

void TCppWebBrowser::ReadBodyInnerHtml(const std::function<void(const QString &)> &done)
{
    if (!view_) {
        done(QString());
        return;
    }
    view_->page()->runJavaScript(QStringLiteral("document.body ? document.body.innerHTML : ''"),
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
    unanswered.askedOn = view_->url();
    // Run in the page's own world, where its functions live. A missing
    // function or one that throws answers null, told apart from any text.
    const QString script = QStringLiteral(
                               "(function () { try { if (typeof %1 !== 'function') return null;"
                               " var v = %1(); return v === undefined || v === null ? '' : String(v); }"
                               " catch (e) { return null; } })()")
                               .arg(name);
    QPointer<TCppWebBrowser> self(this);
    const quint64 navigation = navigations_;
    view_->page()->runJavaScript(script, QWebEngineScript::MainWorld,
                                 [self, navigation, unanswered, done](const QVariant &result) {
        if (!self) return;
        PageFunctionAnswer answer = unanswered;
        answer.pageStillShown = self->navigations_ == navigation && self->view_->url() == answer.askedOn;
        answer.answered = result.typeId() == QMetaType::QString;
        if (answer.answered) answer.text = result.toString();
        done(answer);
    });
}

}  // namespace tav
