#pragma once
// The dressed demo room: the drawn room photo with its surfaces outlined as
// regions at real size and in perspective, and the demo materials laid.
#include "scene/document_services.h"

#include <QHash>
#include <QImage>
#include <QString>

namespace tav {
class Scene;
}

namespace tav::demo {

// Documents written by the demo hold no lamps or blurs; rendering is all
// they ask of their services.
class DemoDocumentServices : public DocumentServices {
public:
    void RenderAllRegions(Scene &scene) override;
    std::unique_ptr<TLightObject> LightFromStored(const SLightObject &) override { return nullptr; }
    bool AnyRegionBlurred(const Scene &) override { return false; }
    void BurnInBlurredRegions(Scene &) override {}
};

// Another material for a surface than the room's own, by the surface's
// name; an empty number leaves the surface bare (the photo).
using RoomDressing = QHash<QString, QString>;

// Builds the scene in place; the imaging library must be bound and the
// materials' pictures present below the program folder. False when a
// material could not be laid.
bool BuildDemoRoom(Scene &scene, const QString &programFolder, const RoomDressing &dressing = {});

// The scene picture of the built room: every region rendered over the photo.
QImage RenderDemoRoom(Scene &scene);

// Builds the room and writes it as a template document.
bool WriteDemoRoom(const QString &programFolder, const QString &documentPath);

}  // namespace tav::demo
