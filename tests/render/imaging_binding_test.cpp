// Binding the imaging library: the messages of a missing library or name, in
// the main windows' orders, and no use of a library that did not bind fully.
#include "imaging_test_support.h"

#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "render/imaging_library.h"
#include "render/warps.h"

#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>

namespace tav {
namespace {

// The prompt texts the tests expect: one for a library that does not load, and one general text
// for names that have no message of their own.
const QString kLoad = QStringLiteral("TavExtDll.dll加载失败");
const QString kAny = QStringLiteral("TavExtDll.dll函数加载失败");

// A program folder holding the given build of the library (none: no library).
class ProgramFolderWith {
public:
    // Points the program folder at a new temporary folder. When a variant is named, that build is
    // copied from the build folder under the library's usual file name; with no variant the folder
    // holds no library.
    explicit ProgramFolderWith(const QString &variant = QString())
    {
        SetProgramFolder(dir_.path());
        if (!variant.isEmpty()) {
            EXPECT_TRUE(QFile::copy(test::BuildFolder() + "/" + variant, LibraryPath()));
        }
    }
    // Unbinding in the destructor keeps one case's binding from carrying into the next; the
    // temporary folder member is removed after this body runs.
    ~ProgramFolderWith() { UnbindImagingLibrary(); }
    QString LibraryPath() const { return dir_.path() + "/libTavExtDll.so"; }

private:
    QTemporaryDir dir_;
};

// Calls of the twelve names so far, read from the test build of the library
// loaded from `path`.
int CallCount(const QString &path)
{
    // RTLD_NOLOAD only finds a library that is already loaded and never loads one. So -1 means the
    // binding did not load it, or it has no counter.
    void *library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!library) return -1;
    auto count = reinterpret_cast<int32_t (*)()>(dlsym(library, "TavExtCallCount"));
    return count ? count() : -1;
}

// Every entry point of render/ that reaches the library.
void UseEverything()
{
    // Each call gets an 8 by 8 ramp and a square covering it. With nothing bound, every warp must
    // give a null picture and every point mapping a low status byte of 0.
    QImage picture = test::RampPicture(8, 8);
    const QuadPoints quad{QPoint(0, 0), QPoint(7, 0), QPoint(7, 7), QPoint(0, 7)};
    EXPECT_TRUE(WarpToQuad(picture, quad).isNull());
    EXPECT_TRUE(WarpToQuadQuiet(picture, quad).isNull());
    EXPECT_TRUE(WarpMapToQuad(picture, quad).isNull());
    const std::vector<QPoint> grid{QPoint(0, 0), QPoint(7, 0), QPoint(0, 7), QPoint(7, 7)};
    EXPECT_TRUE(WarpToMesh(2, 2, grid, grid, picture).isNull());
    std::vector<QPoint> out(grid.size());
    EXPECT_EQ(TransPoint(grid, out, quad) & 0xFF, 0u);
    EXPECT_EQ(aTransPoint(grid, out, quad) & 0xFF, 0u);
    EXPECT_EQ(PsTransPoint(grid, out, quad) & 0xFF, 0u);
    QuadPoints rect;
    EXPECT_EQ(MapRectAroundPoint(3, 3, 2, 2, quad, rect) & 0xFF, 0u);
}

TEST(ImagingBinding, MissingLibraryShowsItsMessageThenOnePerName)
{
    // Each binding shows the load message first and then one message per name, in its own lookup
    // order: Forge looks up twelve names and Desk ten, which is why the lists differ in length and
    // order.
    struct Case {
        ImagingBinding binding;
        QStringList messages;
    };
    const std::vector<Case> cases = {
        {ImagingBinding::Forge,
         {kLoad, kAny, "TransformMap函数加载失败", kAny, kAny, kAny, kAny, kAny, kAny, "GetBumpMap函数加载失败",
          "ScaleMapCV函数加载失败", "FillBitmapByMask函数加载失败", "GaussBlurCV2函数加载失败"}},
        {ImagingBinding::Desk,
         {kLoad, kAny, kAny, "GetBumpMap函数加载失败", kAny, "TransformMap函数加载失败", kAny, kAny, kAny, kAny,
          "GaussBlurCV2函数加载失败"}},
    };
    for (const Case &c : cases) {
        ProgramFolderWith folder;
        ScriptedPrompts prompts;
        // After the failure nothing may be left bound, and UseEverything then checks that each
        // entry point returns its empty result.
        EXPECT_FALSE(BindImagingLibrary(c.binding));
        EXPECT_EQ(prompts.Texts(), c.messages);
        EXPECT_EQ(Imaging(), nullptr);
        UseEverything();
    }
}

TEST(ImagingBinding, EachMissingNameShowsItsMessageAndNothingIsCalled)
{
    struct Case {
        const char *name;
        QString forge;  // message of tavforge's binding
        QString desk;   // of tavdesk's; empty: tavdesk does not look the name up
    };
    const std::vector<Case> cases = {
        {"transform", kAny, kAny},
        {"TransformMap", "TransformMap函数加载失败", "TransformMap函数加载失败"},
        {"atransform", kAny, kAny},
        {"TransformMesh", kAny, kAny},
        {"GaussBlur", kAny, kAny},
        {"PsTransPoint", kAny, kAny},
        {"TransPoint", kAny, kAny},
        {"aTransPoint", kAny, kAny},
        {"GetBumpMap", "GetBumpMap函数加载失败", "GetBumpMap函数加载失败"},
        {"ScaleMapCV", "ScaleMapCV函数加载失败", ""},
        {"FillBitmapByMask", "FillBitmapByMask函数加载失败", ""},
        {"GaussBlurCV2", "GaussBlurCV2函数加载失败", "GaussBlurCV2函数加载失败"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // For each name, the variant built without that name is copied in under the usual file
        // name.
        ProgramFolderWith folder(QStringLiteral("libTavExtDll_no%1.so").arg(c.name));
        {
            ScriptedPrompts prompts;
            EXPECT_FALSE(BindImagingLibrary(ImagingBinding::Forge));
            EXPECT_EQ(prompts.Texts(), QStringList{c.forge});
            EXPECT_EQ(Imaging(), nullptr);
            UseEverything();
            // A count of 0 shows that the partly bound library was loaded, yet none of its
            // functions ran.
            EXPECT_EQ(CallCount(folder.LibraryPath()), 0);
        }
        ScriptedPrompts prompts;
        // Desk succeeds, and stays silent, only when it does not look up the missing name.
        EXPECT_EQ(BindImagingLibrary(ImagingBinding::Desk), c.desk.isEmpty());
        EXPECT_EQ(prompts.Texts(), c.desk.isEmpty() ? QStringList{} : QStringList{c.desk});
    }
}

TEST(ImagingBinding, CompleteLibraryBindsSilently)
{
    ProgramFolderWith folder(QStringLiteral("libTavExtDll.so"));
    ScriptedPrompts prompts;
    ASSERT_TRUE(BindImagingLibrary(ImagingBinding::Forge));
    EXPECT_TRUE(prompts.records.empty());
    const ImagingFunctions *f = Imaging();
    ASSERT_NE(f, nullptr);
    // Besides the twelve names looked up, the table holds the picture create and free functions,
    // and all fourteen entries must be filled.
    for (const void *p : {(const void *)f->transform, (const void *)f->TransformMap, (const void *)f->atransform,
                          (const void *)f->TransformMesh, (const void *)f->GaussBlur, (const void *)f->PsTransPoint,
                          (const void *)f->TransPoint, (const void *)f->aTransPoint, (const void *)f->GetBumpMap,
                          (const void *)f->ScaleMapCV, (const void *)f->FillBitmapByMask,
                          (const void *)f->GaussBlurCV2, (const void *)f->TavPictureCreate,
                          (const void *)f->TavPictureFree})
        EXPECT_NE(p, nullptr);
}

}  // namespace
}  // namespace tav
