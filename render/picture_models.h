#pragma once
// Picture models (kind 4) made from PNG files, and their angle pictures: the
// views of one product from several sides, of which one is the model's
// texture. The pictures are read whole into memory (no file stays open) and
// kept as Format_ARGB32 with their alpha.
#include "scene/region.h"

#include <QImage>
#include <QString>

namespace tav {

class Scene;

// The picture of the file, sized from its header and held to the picture
// limits before it is decoded; null when it cannot be read.
QImage LoadPictureFile(const QString &path);

// A new picture model of the PNG file: its picture rectangle as outline and
// quad, one millimetre a pixel, shadow offset (5, 5) and blur 5, named after
// the file (name and product info hold the file name and the full path, cut
// at a character boundary). None for a missing or unreadable file.
RegionPtr MakePngModel(const QString &path);

// Adds the file as an angle picture after the current one, which it then
// becomes; the region's angle record is made first when it has none (its
// first picture the region's texture). False when the file is missing or
// unreadable (a record made stays).
bool AddAnglePicture(Scene &scene, const RegionPtr &region, const QString &path);

// The previous or next angle picture becomes current, round the ends; the
// quad follows its size. False (nothing changed) unless the region is a
// picture model with two pictures or more.
bool StepAnglePicture(Scene &scene, const RegionPtr &region, bool forward);

enum class AngleDeletion { NotApplicable, OnlyOne, Deleted };

// Removes the current angle picture; the next one becomes current, or the
// new last one when the last was removed. OnlyOne: one picture or none is
// left to remove, nothing changes. NotApplicable: not a picture model with
// an angle record.
AngleDeletion DeleteAnglePicture(Scene &scene, const RegionPtr &region);

}  // namespace tav
