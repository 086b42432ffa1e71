#pragma once
// Regions for the renderer tests: rectangles and rings built in code, and
// document services without a window.
#include "render/lamp_light.h"
#include "scene/document_services.h"
#include "scene/region.h"

#include <QImage>
#include <QRect>
#include <cstdint>

namespace tav::test {

// A one-contour rectangle covering the pixels of `box` (corners at its first
// and last pixels), the quad equal to its outline box.
RegionPtr RectRegion(uint8_t kind, QRect box);

// Two contours: the outer rectangle and the inner one (a hole for plain regions).
RegionPtr RingRegion(uint8_t kind, QRect outer, QRect inner);

// The colour bytes of a pixel as 0xRRGGBB, byte X left out.
inline uint32_t Colour(const QImage &image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }
inline uint32_t Colour(const QImage &image, QPoint p) { return Colour(image, p.x(), p.y()); }

// Largest difference of the colour bytes of two pixel values.
int ColourDistance(uint32_t a, uint32_t b);

// Document services that render nothing and read lights as the programs do.
class NoRenderServices : public DocumentServices {
public:
    void RenderAllRegions(Scene &) override {}
    std::unique_ptr<TLightObject> LightFromStored(const SLightObject &record) override
    {
        return tav::LightFromStored(record);
    }
    bool AnyRegionBlurred(const Scene &) override { return false; }
    void BurnInBlurredRegions(Scene &) override {}
};

}  // namespace tav::test
