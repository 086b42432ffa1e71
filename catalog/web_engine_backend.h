#pragma once
// The Chromium side of the browser control, built as a module of its own
// (libtav_webengine.so beside the programs) and loaded on the first
// navigation. Linked into a program, the web engine and the many libraries it
// pulls in cost every start a third of a second before main() runs, though
// most runs show their first page only after the window is up.
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

class QWidget;

namespace tav {

class WebEngineBackend {
public:
    // What the view reports, on the GUI thread.
    struct Events {
        std::function<void(int progress)> progress;
        std::function<void()> loadStarted;
        // A top-page load ended, succeeded or failed.
        std::function<void(bool failed)> loadEnded;
    };
    virtual ~WebEngineBackend() = default;

    // The view, a child of the parent it was made for.
    virtual QWidget *View() = 0;
    virtual void Load(const QUrl &url) = 0;
    // A form post of the bytes with that content type.
    virtual void Post(const QUrl &url, const QByteArray &postData, const QByteArray &contentType) = 0;
    virtual QUrl Url() const = 0;
    virtual void Back() = 0;
    // Runs the script in the page's own world; done gets its value.
    virtual void RunScript(const QString &script, std::function<void(const QVariant &)> done) = 0;
};

// The module's one exported function.
using MakeWebEngineBackendFunction = WebEngineBackend *(*)(QWidget *parent, WebEngineBackend::Events events);
inline constexpr char kMakeWebEngineBackendName[] = "TavMakeWebEngineBackend";
inline constexpr char kWebEngineModuleFile[] = "libtav_webengine.so";

// A page draws through OpenGL, and the toolkit composes the window it draws
// in through OpenGL too; a window made for plain drawing is made again when
// the first page draws, unmapped meanwhile. A hidden OpenGL widget, made by
// a module of its own (libtav_glcomposition.so beside the programs) with the
// browser control on a real display, has the window composed so from its
// first showing. Offscreen nothing is composed, and the module is not loaded.
using MakeOpenGLCompositionFunction = QWidget *(*)(QWidget *parent);
inline constexpr char kMakeOpenGLCompositionName[] = "TavMakeOpenGLComposition";
inline constexpr char kOpenGLCompositionModuleFile[] = "libtav_glcomposition.so";

}  // namespace tav
