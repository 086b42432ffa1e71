#pragma once
// Model files in and out of a scene: inserting a file's regions (two or more
// become the parts of a composite model under a parent built from them),
// writing one region or the selected regions as a model file with its
// thumbnail.
#include "scene/region.h"

#include <QImage>
#include <QString>
#include <vector>

namespace tav {

class DocumentServices;
class Scene;

// How a composite's real size is set: tavforge's 5 mm a pixel of the united
// outline box, or tavdesk's largest part width by largest part height.
enum class CompositeSize { FiveMillimetresAPixel, LargestPart };

// The parent of a composite model: the parts' outlines in list order, real
// size as told, texture and light map painted from the parts. Models among
// the parts get their offset and scale baked in and every part names the new
// region as its parent. None for no parts.
RegionPtr BuildCompositeModel(const std::vector<RegionPtr> &parts, const QString &name, bool shadowsEnabled,
                              CompositeSize size = CompositeSize::FiveMillimetresAPixel);

// Appends the regions of a model file to the scene: one model (or picture
// model with its angle pictures), or a composite's parent named after the
// file's base name (cut to the 49 GBK bytes of a name) followed by its parts. Returns the number appended (the
// top region is at count - result); 0 for a missing file or one of no regions
// (silently) or a bad one (after its message). The caller ends any editing first; nothing is
// rendered, placed, selected or recorded for undo.
int InsertModelFile(Scene &scene, const QString &path,
                    CompositeSize size = CompositeSize::FiveMillimetresAPixel);

// Writes one region, flattened in place, as a model file of one entry; false
// after "写文件失败。". The region stays the caller's.
bool WriteRegionAsModel(TavPolygon &region, const QString &path);

// The thumbnail saved beside a model file: its path with the extension
// replaced by ".jpg", never the model file itself.
QString ModelThumbnailPath(const QString &modelPath);

// Writes the regions of the selected list entries as a model file and a JPEG
// thumbnail beside it, cut from the scene picture (a picture model's own
// picture on white). Offers first to burn blurred regions into the photo;
// a burn-in clears the selection, so the save then stops with "没有选中区域。".
// Composite parents and shadow regions are left out; a picture model goes
// only alone. Saved regions other than picture models are flattened in the
// scene. The model file and its thumbnail are replaced together; true when
// they were, false after "写文件失败。" with both as they were.
bool SaveSelectionAsModel(Scene &scene, DocumentServices &services, const std::vector<int> &selectedEntries,
                          const QImage &scenePicture, const QString &path);

}  // namespace tav
