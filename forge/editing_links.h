#pragma once
// The program's neighbours with the editing tools joined: the edit-state
// reset, the region-list click and the handle placement are the window's own.
#include "forge/document_links.h"
#include "forge/form_main.h"

namespace tav {

class ForgeEditingLinks : public ForgeDocumentLinks {
public:
    void ResetEditState(TFormMain &window) override { window.ResetEditState(); }
    void ListBoxPolyClick(TFormMain &window) override { window.ListBoxPolyClick(); }
    void PlaceQuadHandles(TFormMain &window) override { window.PlaceQuadHandles(true); }
};

}  // namespace tav
