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
    PackageMerge mergeUpdatePackage;
    // Called once the forms are created and the window is shown, before the
    // message loop; tests use it to look at the window and end the loop.
    std::function<void(TFormMain &)> started;
    // Receives the object name of every form as it is created.
    std::function<void(const QString &)> created;
};

// The program's merge of one update package at start, into the product
// database of the data module; a package that cannot be merged is set aside
// with kRefusedPackageSuffix after its name.
void MergeUpdatePackageAtStart(const QString &path);

// Runs the program; returns its exit code. A program folder that cannot be
// used ends it at once, with a message; a library that did not bind ends it
// before the window is shown.
int RunDesk(DeskStart start);

}  // namespace tav::desk
