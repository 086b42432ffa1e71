/*
 * Reads the document into a scene of its own that starts with the current photo and an ambient
 * colour set by the rule. Only a whole read lets the services prepare, the scene take the document
 * and its colour, then the render and the emptied undo stack follow. A bad read returns Refused
 * before anything is touched.
 */
#include "scene/document_opening.h"

#include "scene/scene.h"

namespace tav {

DocumentOpening OpenDocumentOver(Scene &scene, DocumentServices &services, DocumentAmbient ambient,
                                 const DocumentReader &read)
{
    const bool ambientGoes = ambient == DocumentAmbient::GoesWithDocument;
    DocumentRead result = DocumentRead::Bad;
    {
        // This block ends incoming's life before the render, so whatever it still holds is
        // released before the render needs memory.
        Scene incoming;
        // Shared, not copied: a document without a photo of a known kind
        // keeps the scene's.
        incoming.background = scene.background;
        // Under GoesWithDocument, a document that sets no colour leaves kNoAmbientTint and so
        // clears the scene's colour.
        incoming.AmbientColor = ambientGoes ? kNoAmbientTint : scene.AmbientColor;
        result = read(incoming);
        if (result == DocumentRead::Whole) {
            // Called before TakeDocument, while the scene still holds its old document.
            services.ReplacingScene(scene);
            scene.TakeDocument(incoming);
            scene.AmbientColor = incoming.AmbientColor;
        }
    }
    if (result != DocumentRead::Whole) return {DocumentOutcome::Refused};
    services.RenderAllRegions(scene);
    scene.ClearUndo();
    return {DocumentOutcome::Opened};
}

}  // namespace tav
