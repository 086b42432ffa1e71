#pragma once
// The dressed demo room: the drawn room photo with its surfaces outlined as
// regions at real size and in perspective, and the demo materials laid.
#include <QString>

namespace tav {
class Scene;
}

namespace tav::demo {

// Builds the scene in place; the imaging library must be bound and the
// materials' pictures present below the program folder. False when a
// material could not be laid.
bool BuildDemoRoom(Scene &scene, const QString &programFolder);

// Builds the room and writes it as a template document.
bool WriteDemoRoom(const QString &programFolder, const QString &documentPath);

}  // namespace tav::demo
