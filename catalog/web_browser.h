#pragma once
// The embedded web-browser control of the programs: a Chromium view
// (QtWebEngine) with the events the forms listen to. The view itself is made
// on the first navigation, so a form that never shows a page costs nothing;
// the web engine is loaded then too, from its module beside the programs
// (catalog/web_engine_backend.h).
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>


namespace tav {

class WebEngineBackend;

// What a page function returned, and on which page it was asked.
struct PageFunctionAnswer {
    QUrl askedOn;           // the address shown when the call was made
    // False when the browser has left that page, or set out to, before the
    // answer came: the answer then belongs to no page shown.
    bool pageStillShown = false;
    bool answered = false;  // false: no such function, or it threw
    QString text;           // the returned value as text (null and undefined: empty)
};

class TCppWebBrowser : public QWidget {
    Q_OBJECT
public:
    explicit TCppWebBrowser(QWidget *parent = nullptr);
    ~TCppWebBrowser() override;

    // Starts a form post of the bytes with the given headers; returns at once.
    void NavigatePostData(const QUrl &url, const QByteArray &postData, const QByteArray &contentType);
    // Address of the page shown now; empty before the first navigation.
    QString LocationURL() const;
    void GoBack();
    // True when the page shown is the browser's error page of a failed navigation.
    bool LastNavigationFailed() const { return lastFailed_; }
    // The inner HTML of the page's body, handed to done once the page answers.
    void ReadBodyInnerHtml(const std::function<void(const QString &)> &done);
    // Calls the page script's function of that name without arguments; done
    // gets the answer once the page gives it (at once, unanswered, before the
    // first navigation or for a name that is no plain identifier).
    void CallPageFunction(const QString &name, const std::function<void(const PageFunctionAnswer &)> &done);

    // Free number the forms keep their own state in (the advert browser: -1
    // after a failed page).
    int Tag = 0;

    // The Chromium view (a QWebEngineView), null before the first navigation
    // or when the web engine's module could not be loaded.
    QWidget *View() const;

signals:
    // A navigation of the top page ended (the page is there), with the
    // address shown; failed loads complete too, after NavigateError. Frames
    // inside a page report nothing.
    void NavigateComplete2(const QUrl &url);
    // A navigation of the top page failed: no answer, or an HTTP error status.
    void NavigateError(const QUrl &url);
    // Load progress of the page.
    void ProgressChange(int progress, int progressMax);

private:
    // False when the web engine's module is missing or broken.
    bool EnsureView();
    std::unique_ptr<WebEngineBackend> view_;
    bool lastFailed_ = false;
    quint64 navigations_ = 0;  // navigations started so far
};

}  // namespace tav
