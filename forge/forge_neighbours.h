#pragma once
// What the authoring window asks of the pieces around it: reading and writing
// template documents and model files, pattern files, the template library,
// and the editing state of the outline tools. The window holds one
// implementation (ForgeEditingLinks); tests install recording ones.
#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>

namespace tav {

class TFormMain;

class ForgeNeighbours {
public:
    virtual ~ForgeNeighbours() = default;
    // Replaces the scene by the template document; true when it was read.
    virtual bool LoadTemplateDocument(TFormMain &window, const QString &path) = 0;
    // Writes the scene as a template document; true when it was written.
    virtual bool SaveTemplateDocument(TFormMain &window, const QString &path) = 0;
    // Opens a model file as the scene.
    virtual bool OpenModelAsDocument(TFormMain &window, const QString &path) = 0;
    // Writes the selected regions as a model file; true when written.
    virtual bool SaveSelectionAsModel(TFormMain &window, const QString &path) = 0;
    // The picture of a pattern file with its colour tolerance, or nothing
    // after the reader's own message.
    virtual std::optional<QImage> ReadPatternFile(TFormMain &window, const QString &path, int32_t &tolerance) = 0;
    // The template-library command.
    virtual void ToolButtonSampleClick(TFormMain &window) = 0;
    // Ends any outline editing: overlays blanked, handles hidden, current region forgotten.
    virtual void ResetEditState(TFormMain &window) = 0;
    // Draws the selected entry of the region list again.
    virtual void ListBoxPolyClick(TFormMain &window) = 0;
    // Places the perspective handles for the panel's position.
    virtual void PlaceQuadHandles(TFormMain &window) = 0;
};

}  // namespace tav
