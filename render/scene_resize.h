#pragma once
// Changing the pixel size of a scene: the photo and every region scaled
// together, so that a template made on a large photo can be brought to a
// workable size (and back, through the backup document the window writes).
#include <QString>

namespace tav {

class Scene;

enum class SceneResizeRefusal { None, NoPhoto, EmptySize, TooLarge };

// Why a resize to width × height cannot be done, or None.
SceneResizeRefusal CheckSceneResize(const Scene &scene, int width, int height);
// The message shown for a refusal; empty for None.
QString SceneResizeRefusalText(SceneResizeRefusal refusal);

// Scales the photo to width × height (bilinear, a copy at the same size) and
// every region with it by sx = width / w0, sy = height / h0 (32-bit floats):
// outline points, quad corners, model offsets and perspective mesh grids
// RoundHalfUp(s × v); textures, cached pictures and light maps (and a picture
// model's angle pictures, with its lamp's light position) resampled to
// trunc(s × size), at least one pixel. Real sizes, scale percentages, drop
// shadows, blur, highlight and the lamps' radii stay. The undo stack is
// cleared, as its copies hold the old size, and cached drop-shadow masks are
// dropped. Returns false, changing nothing, when CheckSceneResize refuses.
bool ResizeScene(Scene &scene, int width, int height);

}  // namespace tav
