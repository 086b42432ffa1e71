#pragma once
// The start of tavforge: splash, the forms created once in their fixed
// order, the message loop and the end.
#include "forge/forge_neighbours.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace tav {

class TFormMain;

// The program's name while it starts, the caption of the messages its start shows.
inline const QString kForgeStartTitle = QStringLiteral("家居雅筑2012-模板工具");

// The forms of the program in creation order, as far as they exist in this build.
extern const QStringList kForgeFormOrder;

struct ForgeStart {
    QStringList arguments;      // the command line without the program
    int splashMilliseconds = 1000;
    bool advertBrowser = true;
    std::unique_ptr<ForgeNeighbours> neighbours;  // null: ForgeEditingLinks
    // Called in the message loop once the window has been painted and the
    // start document opened; tests use it to look at the window and end the
    // loop.
    std::function<void(TFormMain &)> started;
    // Receives the object name of every form as it is created.
    std::function<void(const QString &)> created;
};

// Runs the program; returns its exit code. A program folder that cannot be
// used ends it at once, with a message; a library that did not bind ends it
// before the window is shown.
int RunForge(ForgeStart start);

}  // namespace tav
