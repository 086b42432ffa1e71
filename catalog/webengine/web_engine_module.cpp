// libtav_webengine.so: the browser control's Chromium view (QtWebEngine),
// behind the plain interface of catalog/web_engine_backend.h.
#include "catalog/web_engine_backend.h"

#include <QPointer>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace {

class Backend final : public tav::WebEngineBackend {
public:
    // The view gets the caller's widget as its parent. Every member of events_ is optional and is
    // tested before it is called.
    Backend(QWidget *parent, Events events) : view_(new QWebEngineView(parent)), events_(std::move(events))
    {
        // Each connection takes view_ as its context, so Qt disconnects it when the view is
        // deleted in the destructor, before the captured this stops being valid.
        QObject::connect(view_, &QWebEngineView::loadProgress, view_, [this](int progress) {
            if (events_.progress) events_.progress(progress);
        });
        QObject::connect(view_->page(), &QWebEnginePage::loadingChanged, view_,
                         [this](const QWebEngineLoadingInfo &info) {
            if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
                if (events_.loadStarted) events_.loadStarted();
                return;
            }
            // A stopped load leaves the page that was there; it neither
            // completes nor fails.
            const bool failed = info.status() == QWebEngineLoadingInfo::LoadFailedStatus;
            // Only succeeded and failed reach loadEnded: with false on success and true on
            // failure. Any other status ends here with no event.
            if (!failed && info.status() != QWebEngineLoadingInfo::LoadSucceededStatus) return;
            if (events_.loadEnded) events_.loadEnded(failed);
        });
    }
    // view_ is a QPointer, so if the parent widget has already deleted the view, data() is null
    // and the delete does nothing.
    ~Backend() override { delete view_.data(); }

    QWidget *View() override { return view_; }
    void Load(const QUrl &url) override { view_->load(url); }
    void Post(const QUrl &url, const QByteArray &postData, const QByteArray &contentType) override
    {
        QWebEngineHttpRequest request(url, QWebEngineHttpRequest::Post);
        request.setHeader(QByteArrayLiteral("Content-Type"), contentType);
        request.setPostData(postData);
        view_->load(request);
    }
    QUrl Url() const override { return view_->url(); }
    void Back() override { view_->back(); }
    void RunScript(const QString &script, std::function<void(const QVariant &)> done) override
    {
        // The script runs in the page's main world, where the page's own script functions are
        // visible. done receives the result later, when the page answers.
        view_->page()->runJavaScript(script, QWebEngineScript::MainWorld,
                                     [done = std::move(done)](const QVariant &result) { done(result); });
    }

private:
    QPointer<QWebEngineView> view_;
    Events events_;
};

}  // namespace

// C linkage keeps this name unmangled, so it can be looked up when the module is loaded. The
// caller owns the returned Backend.
extern "C" Q_DECL_EXPORT tav::WebEngineBackend *TavMakeWebEngineBackend(QWidget *parent,
                                                                          tav::WebEngineBackend::Events events)
{
    return new Backend(parent, std::move(events));
}
