#pragma once
// The embedded web-browser control of the programs: a Chromium view
// (QtWebEngine) with the events the forms listen to. The view itself is made
// on the first navigation, so a form that never shows a page costs nothing.
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

class QWebEngineView;

namespace tav {

class TCppWebBrowser : public QWidget {
    Q_OBJECT
public:
    explicit TCppWebBrowser(QWidget *parent = nullptr);

    // Starts a form post of the bytes with the given headers; returns at once.
    void NavigatePostData(const QUrl &url, const QByteArray &postData, const QByteArray &contentType);
    // Address of the page shown now; empty before the first navigation.
    QString LocationURL() const;
    void GoBack();
    // True when the page shown is the browser's error page of a failed navigation.
    bool LastNavigationFailed() const { return lastFailed_; }
    // The inner HTML of the page's body, handed to done once the page answers.
    void ReadBodyInnerHtml(const std::function<void(const QString &)> &done);

    // Free number the forms keep their own state in (the advert browser: -1
    // after a failed page).
    int Tag = 0;

    QWebEngineView *View() const { return view_; }

signals:
    // A navigation ended (the page is there), with the address shown.
    void NavigateComplete2(const QUrl &url);
    // A navigation failed.
    void NavigateError(const QUrl &url);
    // Load progress of the page.
    void ProgressChange(int progress, int progressMax);

private:
    void EnsureView();
    QWebEngineView *view_ = nullptr;
    bool lastFailed_ = false;
};

}  // namespace tav
