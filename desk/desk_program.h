#pragma once
// The start of tavdesk: splash, the forms created once in their fixed order,
// the message loop and the end.
#include "desk/form_main.h"

#include <QStringList>
#include <functional>

namespace tav::desk {

struct DeskStart {
    int splashMilliseconds = 1000;
    bool advertBrowser = true;
    // The catalogue's merge of update packages (none: they are kept).
    PackageMerge mergeUpdatePackages;
    // Called once the window has been painted and the steps that wait for
    // that paint are done; tests use it to look at the window and end the
    // loop.
    std::function<void(TFormMain &)> started;
    // Receives the object name of every form as it is created.
    std::function<void(const QString &)> created;
};

// The program's merge of the update packages at start, into the product
// database of the data module (MergeUpdatePackages), telling the person
// once of packages kept for the next start or too large.
void MergeUpdatePackagesAtStart();

// Runs the program; returns its exit code. A program folder that cannot be
// used ends it at once, with a message; a library that did not bind ends it
// before the window is shown.
int RunDesk(DeskStart start);

}  // namespace tav::desk
