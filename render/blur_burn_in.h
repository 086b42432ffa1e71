#pragma once
// Burning the blur of blurred regions into the photo: the blurred, soft-edged
// patch of the photo under each such region becomes part of the photo, and
// the regions lose their blur. Offered before a document is saved and by its
// own command; it cannot be undone except by reopening a saved document.
namespace tav {

class RenderView;
class Scene;

// True at the first region, in list order, whose blur is above 0.
bool AnyRegionBlurred(const Scene &scene);

// The view's scene picture starts as a copy of the photo; each region whose
// blur is above 0 paints its blurred patch into it (models paint nothing)
// and caches that patch, and its blur becomes 0; then the photo becomes a
// copy of the scene picture. The scene picture shows the photo without the
// materials until the regions are rendered again.
void BurnInBlurredRegions(Scene &scene, RenderView &view);

}  // namespace tav
