#include "catalog/web_browser.h"

#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>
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
    connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
        const QUrl url = view_->url();
        // A failed page still completes, showing the browser's error page.
        lastFailed_ = !ok;
        if (!ok) emit NavigateError(url);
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

}  // namespace tav
