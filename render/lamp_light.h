#pragma once
// The light of lamps: picture models whose product kind is a lamp. Each lamp
// owns one light in the scene's lamp list, made with the settings of its kind
// when the lamp is first drawn; a lit lamp adds its glow sprite onto the
// scene picture before its shadow and picture, laid into the perspective of
// the plain region under the lamp point when that region has one, flattened
// to three quarters of its height elsewhere.
#include "render/warps.h"
#include "scene/document_services.h"
#include "scene/side_records.h"

#include <QImage>
#include <QPoint>
#include <functional>
#include <memory>

namespace tav {

class Scene;

// Light radii in millimetres: a sprite below 10 mm cannot be made, and one
// beyond the largest would size pictures beyond reason.
constexpr double kMinLightRadius = 10.0;
constexpr double kMaxLightRadius = 20000.0;
// A new light's radius.
constexpr double kDefaultLightRadius = 1500.0;

// The radius held to kMinLightRadius..kMaxLightRadius; not a number gives
// the fallback.
double ClampLightRadius(double radius, double fallback = kDefaultLightRadius);

// A light read from a document: the stored fields over the defaults, the
// radius held to the limits, the glow sprite built. The reader sets the owner.
std::unique_ptr<TLightObject> LightFromStored(const SLightObject &record);

// Document services whose lamps are read with their glow built, as both
// programs read them.
class LampDocumentServices : public DocumentServices {
public:
    std::unique_ptr<TLightObject> LightFromStored(const SLightObject &record) override
    {
        return tav::LightFromStored(record);
    }
};

// The lamp's position and settings by its kind, for a light made for it.
void SetUpLampLight(TLightObject &light, const TavPolygon &lamp);

// The lamp point in the scene picture: the light's position in the owner's
// picture carried through the owner's scale and offset.
QPoint LampPoint(const TLightObject &light);

// The list index of the topmost region under a picture point, -1 for none.
using RegionLocator = std::function<int(const Scene &scene, int x, int y)>;

// The hit test of the selection, through which a lamp finds the surface
// under its light.
int RegionUnderLamp(const Scene &scene, int x, int y);

// Whether the lamp's glow is drawn: a lamp that is drawn by itself whose
// light is on or not yet made.
bool LampGlows(const Scene &scene, const TavPolygon &region);

// Lamp light of a picture model onto the picture: the lamp's light is found
// or made, and when on its glow added at the lamp point. Nothing for a
// region that is not a lamp. The flat glow is squashed unsmoothed
// (StretchToBitmap) when told, else resampled.
void DrawLampLight(Scene &scene, const RegionPtr &lamp, QImage &picture, const RegionLocator &regionAt,
                   bool unsmoothedStretch = false);

// The light's sprite laid into the region's perspective around the lamp
// point, its size following the region's pixels per millimetre; out holds
// the quad it was warped onto (the result's pixel (0, 0) is out's smallest
// corner). Without a region, a copy of the sprite. Null when the region's
// real size is 0 or less, the light has no sprite or owner, the lamp point
// lies beyond any picture, or the warp is refused.
QImage ProjectLightOntoRegion(const TLightObject &light, const TavPolygon *region, QuadPoints &out);

}  // namespace tav
