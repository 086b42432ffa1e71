#pragma once
// The binding of the imaging library libTavExtDll.so.
//
// A main window binds the library once, when it is created: the file is
// loaded by its absolute path in the program folder (never through the
// library search path) and never unloaded; its functions are looked up by
// name in the window's order, each failure shown through prompts(). After any
// failure nothing of the library is kept or called, and the caller ends the
// program.
#include "ext/tavext/tavext.h"

#include <QImage>
#include <QString>

namespace tav {

// The library's file in the program folder.
inline const QString kImagingLibraryFile = QStringLiteral("\\libTavExtDll.so");

struct ImagingFunctions {
    TavWarpFn transform = nullptr;
    TavWarpFn TransformMap = nullptr;
    TavWarpFn atransform = nullptr;
    TavMeshFn TransformMesh = nullptr;
    TavBlurFn GaussBlur = nullptr;
    TavPointsFn PsTransPoint = nullptr;
    TavPointsFn TransPoint = nullptr;
    TavPointsFn aTransPoint = nullptr;
    TavBumpFn GetBumpMap = nullptr;
    TavScaleFn ScaleMapCV = nullptr;
    TavFillFn FillBitmapByMask = nullptr;
    TavBlurCV2Fn GaussBlurCV2 = nullptr;
    TavPictureCreateFn TavPictureCreate = nullptr;
    TavPictureFreeFn TavPictureFree = nullptr;
};

// Which main window binds: tavforge looks up twelve names, tavdesk ten
// (without ScaleMapCV and FillBitmapByMask), each in its own order.
enum class ImagingBinding { Forge, Desk };

// Loads and binds the library. Every failure shows its message: a library
// that cannot be loaded shows "TavExtDll.dll加载失败" and then one message per
// name. True when everything was bound; the functions are then Imaging()'s.
bool BindImagingLibrary(ImagingBinding binding = ImagingBinding::Forge);

// The bound functions, or nullptr when the library is not (or not fully) bound.
const ImagingFunctions *Imaging();

// Forgets the bound functions (the library stays loaded); tests rebind.
void UnbindImagingLibrary();

// A view of a 32-bit picture (RGB32 or ARGB32) for handing into the library;
// no copy, valid while the picture is alive and unchanged.
TavPicture LibraryView(const QImage &picture);

// Takes over a picture the bound library returned: a QImage over its pixels
// (no copy), which the library's free call releases when the last copy of the
// QImage goes. A null QImage for none, or when no library is bound.
QImage AdoptLibraryPicture(TavPicture *picture, QImage::Format format = QImage::Format_RGB32);

}  // namespace tav
