#pragma once
// What the tests of both main windows share: a program folder of the test's
// own with the imaging library beside it, regions built in code, and a
// window shown as a person meets it on a screen: active, with the focus.
#include "platform/program_folder.h"
#include "render/imaging_library.h"
#include "scene/region.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace tav::testing {

// A one-contour region over the box's pixels, its quad the outline box, a
// flat texture.
inline RegionPtr Box(const QString &name, uint8_t kind, QRect box, QColor colour = Qt::darkGreen)
{
    RegionPtr r = NewRegion();
    r->name = name;
    r->kind = kind;
    r->SetSingleContour({box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()});
    r->quad = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
    QImage texture(box.size(), QImage::Format_RGB32);
    texture.fill(colour);
    r->texture = texture;
    return r;
}

// The region made 1000 by 1000 millimetres.
inline RegionPtr InMetres(RegionPtr r)
{
    r->realWidth = 1000;
    r->realHeight = 1000;
    return r;
}

// Shows the window and makes it the active one, so that a control that
// takes the focus really gets it, as on a person's screen.
inline void ShowActive(QWidget &window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(window.isActiveWindow());
}

// Shows the window and runs its event loop until it has been painted and the
// steps waiting for that paint (the start document among them) are done.
template <class Window>
void ShowStarted(Window &window)
{
    bool started = false;
    window.RunAfterFirstPaint([&started] { started = true; });
    window.show();
    while (!started) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The program folder is a temporary folder with the imaging library in it,
// for the test's time.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previous_ = ProgramFolder();
        SetProgramFolder(dir.path());
        UseLibrary(QStringLiteral("libTavExtDll.so"));
    }
    void TearDown() override
    {
        UnbindImagingLibrary();
        SetProgramFolder(previous_);
    }
    // Puts a build of the imaging library into the program folder (empty: none).
    void UseLibrary(const QString &variant)
    {
        const QString target = Path("libTavExtDll.so");
        QFile::remove(target);
        if (!variant.isEmpty()) {
            ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/" + variant, target));
        }
    }
    QString Path(const QString &relative) const { return dir.path() + "/" + relative; }
    void Touch(const QString &relative, const QByteArray &bytes = "x")
    {
        QDir().mkpath(QFileInfo(Path(relative)).absolutePath());
        QFile file(Path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir dir;

private:
    QString previous_;
};

// A main window of the test's own over a program folder fixture, shown
// active and focused once its start is done; it goes before the folder and
// before the test's own prompts and input state. The library offer a second
// after the start (the start tests arm it themselves) is called off: on a
// busy machine it would come in the middle of a test.
template <class Folder, class Window>
class ShownWindowTest : public Folder {
protected:
    void Show(std::unique_ptr<Window> shown)
    {
        window = std::move(shown);
        ShowStarted(*window);
        window->TimerShowWeb->stop();
        ShowActive(*window);
    }
    void TearDown() override
    {
        window.reset();
        Folder::TearDown();
    }

    std::unique_ptr<Window> window;
};

}  // namespace tav::testing
