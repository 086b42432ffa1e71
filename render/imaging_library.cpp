/*
 * Loads the imaging library at runtime and binds its entry points into one ImagingFunctions table,
 * using one of two lookup lists chosen by ImagingBinding plus the two picture-handle calls that
 * both lists need. The table is kept only when every lookup succeeds, and Imaging hands out either
 * that table or null. LibraryView lends a 32-bit QImage's pixels to the library without copying
 * them. AdoptLibraryPicture wraps a picture made by the library in a QImage that frees it through
 * the library's free call.
 */
#include "render/imaging_library.h"

#include "platform/installed_layout.h"

#include "platform/program_folder.h"
#include "platform/prompts.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <optional>
#include <vector>

namespace tav {

namespace {

const char kLoadFailed[] = "TavExtDll.dll加载失败";
const char kLookupFailed[] = "TavExtDll.dll函数加载失败";

using Assign = void (*)(ImagingFunctions &, void *);

// One symbol to look up, the message shown when it is missing, and a setter that stores its
// address cast to the field's pointer type.
struct Lookup {
    const char *name;
    const char *message;  // shown when the name is missing
    Assign assign;
};

// A captureless lambda, so it converts to the plain Assign function pointer.
#define TAV_ASSIGN(field) \
    [](ImagingFunctions &f, void *address) { f.field = reinterpret_cast<decltype(f.field)>(address); }

// Has twelve entries, which are those of the Desk list plus ScaleMapCV and FillBitmapByMask;
// missing names are reported in this order.
const std::vector<Lookup> &ForgeLookups()
{
    static const std::vector<Lookup> lookups = {
        {"transform", kLookupFailed, TAV_ASSIGN(transform)},
        {"TransformMap", "TransformMap函数加载失败", TAV_ASSIGN(TransformMap)},
        {"atransform", kLookupFailed, TAV_ASSIGN(atransform)},
        {"TransformMesh", kLookupFailed, TAV_ASSIGN(TransformMesh)},
        {"GaussBlur", kLookupFailed, TAV_ASSIGN(GaussBlur)},
        {"PsTransPoint", kLookupFailed, TAV_ASSIGN(PsTransPoint)},
        {"TransPoint", kLookupFailed, TAV_ASSIGN(TransPoint)},
        {"aTransPoint", kLookupFailed, TAV_ASSIGN(aTransPoint)},
        {"GetBumpMap", "GetBumpMap函数加载失败", TAV_ASSIGN(GetBumpMap)},
        {"ScaleMapCV", "ScaleMapCV函数加载失败", TAV_ASSIGN(ScaleMapCV)},
        {"FillBitmapByMask", "FillBitmapByMask函数加载失败", TAV_ASSIGN(FillBitmapByMask)},
        {"GaussBlurCV2", "GaussBlurCV2函数加载失败", TAV_ASSIGN(GaussBlurCV2)},
    };
    return lookups;
}

const std::vector<Lookup> &DeskLookups()
{
    static const std::vector<Lookup> lookups = {
        {"transform", kLookupFailed, TAV_ASSIGN(transform)},
        {"GaussBlur", kLookupFailed, TAV_ASSIGN(GaussBlur)},
        {"GetBumpMap", "GetBumpMap函数加载失败", TAV_ASSIGN(GetBumpMap)},
        {"atransform", kLookupFailed, TAV_ASSIGN(atransform)},
        {"TransformMap", "TransformMap函数加载失败", TAV_ASSIGN(TransformMap)},
        {"TransformMesh", kLookupFailed, TAV_ASSIGN(TransformMesh)},
        {"PsTransPoint", kLookupFailed, TAV_ASSIGN(PsTransPoint)},
        {"TransPoint", kLookupFailed, TAV_ASSIGN(TransPoint)},
        {"aTransPoint", kLookupFailed, TAV_ASSIGN(aTransPoint)},
        {"GaussBlurCV2", "GaussBlurCV2函数加载失败", TAV_ASSIGN(GaussBlurCV2)},
    };
    return lookups;
}

// The picture handle calls come with every build of the library; they have
// no message of their own, so a library without them counts as one whose
// functions failed to load.
const std::vector<Lookup> &HandleLookups()
{
    static const std::vector<Lookup> lookups = {
        {"TavPictureCreate", kLookupFailed, TAV_ASSIGN(TavPictureCreate)},
        {"TavPictureFree", kLookupFailed, TAV_ASSIGN(TavPictureFree)},
    };
    return lookups;
}

#undef TAV_ASSIGN

// Stays empty until a bind succeeds completely.
std::optional<ImagingFunctions> &Bound()
{
    static std::optional<ImagingFunctions> bound;
    return bound;
}

struct AdoptedPicture {
    TavPicture *picture;
    TavPictureFreeFn free;
};

void ReleaseAdopted(void *info)
{
    auto *adopted = static_cast<AdoptedPicture *>(info);
    adopted->free(adopted->picture);
    delete adopted;
}

}  // namespace

bool BindImagingLibrary(ImagingBinding binding)
{
    // Cleared first, so a failed rebind leaves Imaging returning null.
    Bound().reset();
    // An absolute path: dlopen then never searches the library path.
    const QString path = SuiteFilePath(kImagingLibraryFile.mid(1));
    // RTLD_NOW resolves the library's symbols at load time, and RTLD_LOCAL keeps them out of the
    // global symbol scope.
    void *library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    bool ok = library != nullptr;
    if (!library) ShowMessage(QString::fromUtf8(kLoadFailed));

    ImagingFunctions functions;
    // The loop goes on after a miss, so each missing name shows its own message; if the load
    // itself failed, the load message is followed by one message per entry, which is twelve for
    // Forge.
    for (const Lookup &lookup : binding == ImagingBinding::Forge ? ForgeLookups() : DeskLookups()) {
        void *address = library ? dlsym(library, lookup.name) : nullptr;
        if (!address) {
            ShowMessage(QString::fromUtf8(lookup.message));
            ok = false;
            continue;
        }
        lookup.assign(functions, address);
    }
    // Unlike the main lists, the handle calls are checked quietly and give a single message at the
    // end.
    if (library) {
        bool handles = true;
        for (const Lookup &lookup : HandleLookups()) {
            void *address = dlsym(library, lookup.name);
            if (address) lookup.assign(functions, address);
            else handles = false;
        }
        if (!handles) {
            ShowMessage(QString::fromUtf8(kLookupFailed));
            ok = false;
        }
    }
    // The library stays loaded either way, as it always did; only a complete
    // binding is kept for use.
    if (ok) Bound() = functions;
    return ok;
}

// Points into the static table and is valid only until the next bind or unbind resets it.
const ImagingFunctions *Imaging() { return Bound() ? &*Bound() : nullptr; }

void UnbindImagingLibrary() { Bound().reset(); }

TavPicture LibraryView(const QImage &picture)
{
    // A null image, or one that is not 32 bits deep, gives a zero-sized view with null pixels.
    if (picture.isNull() || picture.depth() != 32) return TavPicture{0, 0, 0, nullptr};
    // Points at the image's own buffer, with no copy made, so the view is usable only while that
    // image lives.
    return TavPicture{picture.width(), picture.height(), int32_t(picture.bytesPerLine()),
                      const_cast<unsigned char *>(picture.constBits())};
}

QImage AdoptLibraryPicture(TavPicture *picture, QImage::Format format)
{
    if (!picture) return QImage();
    const ImagingFunctions *library = Imaging();
    if (!library) return QImage();
    // Captures the free call now, so an unbind after adoption does not stop the picture from being
    // freed.
    auto *adopted = new AdoptedPicture{picture, library->TavPictureFree};
    // QImage calls ReleaseAdopted when the last copy sharing this buffer is destroyed.
    QImage image(picture->pixels, picture->width, picture->height, picture->stride, format, ReleaseAdopted, adopted);
    if (image.isNull()) {
        // Releases the picture here, because a null image gives no later point at which to free
        // it.
        ReleaseAdopted(adopted);
        return QImage();
    }
    return image;
}

}  // namespace tav
