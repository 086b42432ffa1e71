#pragma once
// The scene: the ordered region list (drawing order) with the texts of the
// region list box, the side records, the undo stack, the background photo and
// the scene-wide values. Both main windows own one; the renderer, documents
// and commands work on it. Windows keep their list box in step through the
// signals.
#include "scene/region.h"
#include "scene/side_records.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace tav {

// The ambient colour that leaves pictures as they are.
constexpr uint32_t kNoAmbientTint = 0xFFFFFF;

class Scene : public QObject {
    Q_OBJECT
public:
    explicit Scene(QObject *parent = nullptr);
    ~Scene() override;

    // --- region list -----------------------------------------------------
    const std::vector<RegionPtr> &Regions() const { return regions_; }
    int RegionCount() const { return static_cast<int>(regions_.size()); }
    RegionPtr RegionAt(int index) const;
    // Text of the region's entry in the region list box.
    QString ListText(int index) const;
    void SetListText(int index, const QString &text);

    void AppendRegion(RegionPtr region, const QString &listText);
    void InsertRegion(int index, RegionPtr region, const QString &listText);
    void AppendRegion(RegionPtr region) { AppendRegion(region, region->name); }
    // Takes the entry out of the list without destroying the region's side records.
    RegionPtr TakeRegionAt(int index);
    void MoveRegion(int from, int to);

    // Index in the region list, -1 when absent.
    int FindRegionIndex(const TavPolygon *region) const;
    int FindRegionIndex(const RegionPtr &region) const { return FindRegionIndex(region.get()); }
    int FindRegionIndex(const RegionRef &region) const { return FindRegionIndex(region.lock().get()); }
    bool Contains(const TavPolygon *region) const { return FindRegionIndex(region) >= 0; }

    // --- side records ----------------------------------------------------
    std::vector<std::unique_ptr<TavPolygonEx>> angleRecords;
    std::vector<std::unique_ptr<TavPolygonMesh>> meshes;
    std::vector<std::unique_ptr<TavGroupPL>> groups;
    std::vector<std::unique_ptr<TLightObject>> lamps;
    std::vector<std::unique_ptr<UndoObject>> undoStack;

    int FindMeshIndex(const TavPolygon *region) const;
    int FindPolygonExIndex(const TavPolygon *region) const;
    int FindLightOfRegion(const TavPolygon *region) const;
    TavPolygonMesh *MeshOf(const TavPolygon *region) const;
    TavPolygonEx *AngleRecordOf(const TavPolygon *region) const;

    // Destroys the side records that belong to the region (its light, angle
    // record or mesh) and its pictures. The caller takes it out of the list.
    void FreeRegion(const RegionPtr &region);
    // Takes the region out of the list and frees it; nothing when it is not in the list.
    void RemoveRegion(const RegionPtr &region);
    // Replacing the scene: every region freed, all lists emptied, the undo
    // stack cleared. The background photo and values stay.
    void Clear();
    void ClearUndo() { undoStack.clear(); }
    // Replacing the scene by a document read into a scene of its own: Clear,
    // then the other's regions with their list texts, side records and photo
    // move here, leaving it empty. The other scene-wide values stay.
    void TakeDocument(Scene &read);

    // --- scene-wide values -----------------------------------------------
    QImage background;                 // the photo
    uint32_t AmbientColor = kNoAmbientTint;
    bool ShadowsEnabled = true;
    bool ValueAdjusting = false;
    QString documentPath;
    RegionRef CurrentRegion;

signals:
    void regionInserted(int index, const QString &text);
    void regionRemoved(int index);
    void regionMoved(int from, int to);
    void listTextChanged(int index, const QString &text);
    void listCleared();

private:
    std::vector<RegionPtr> regions_;
    std::vector<QString> listTexts_;
};

}  // namespace tav
