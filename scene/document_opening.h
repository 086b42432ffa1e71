#pragma once
// Opening a document over the scene a window shows, the one way every
// program's roads take (open commands, template library, web templates,
// start document, hand-over, model files opened as the document). The
// document is read into a scene of its own and replaces the scene only when
// it was read whole; a refused document, a file that is no document of its
// kind at all among them, leaves the scene, its rendering and the window's
// view as they were, so no unsaved work goes without a question.
#include "scene/document_services.h"

#include <functional>

namespace tav {

class Scene;

enum class DocumentOutcome {
    // The scene holds the document, rendered, with an empty undo stack.
    Opened,
    // The fault has been reported; nothing of the scene changed.
    Refused,
};

struct DocumentOpening {
    DocumentOutcome outcome = DocumentOutcome::Refused;
    explicit operator bool() const { return outcome == DocumentOutcome::Opened; }
};

// What a reader made of its file; it reports its own faults.
enum class DocumentRead { Whole, Bad };

// The ambient colour: tavforge's documents keep the scene's when they have
// none; tavdesk's schemes bring theirs, or none.
enum class DocumentAmbient { KeptWhenAbsent, GoesWithDocument };

// Reads the document into `incoming`, an empty scene that starts with the
// scene's photo and with the ambient colour the rule gives.
using DocumentReader = std::function<DocumentRead(Scene &incoming)>;

// Runs the reader; a whole document then replaces the scene's regions, side
// records, photo and ambient colour and is rendered (services), the undo
// stack emptied. The scene's own pictures go before the render, which needs
// memory for its frame.
DocumentOpening OpenDocumentOver(Scene &scene, DocumentServices &services, DocumentAmbient ambient,
                                 const DocumentReader &read);

}  // namespace tav
