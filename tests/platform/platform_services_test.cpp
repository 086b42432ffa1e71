/*
 * Tests the platform services the program leans on: scene, model and display picture formats and
 * JPEG in memory; program-folder paths and fault messages; the file-backed registry store,
 * including damaged files, clamped numbers and concurrent writers; byte file names; the gate that
 * lets only user changes act; the control-press flag; and Qt's Chinese texts. Several of these are
 * process-wide: the program folder, TAV_HOME and the installed translator. The tests that change
 * them put the old values back before they end, so later tests see the defaults.
 */
#include "platform/bitmap.h"
#include "platform/input_state.h"
#include "platform/program_folder.h"
#include "platform/qt_translation.h"
#include "platform/registry.h"
#include "platform/user_change.h"
#include "support/mouse_on_controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QStyleOptionSpinBox>
#include <QCoreApplication>
#include <QMessageBox>
#include <QSlider>
#include <QRegularExpression>
#include <QTranslator>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <climits>
#include <thread>
#include <sys/stat.h>

using namespace tav;

TEST(Bitmap, NewAreaIsWhiteAndFormatsConvertExplicitly)
{
    // Scene pictures are RGB32, and a new one starts with every byte 0xFF, so each pixel is white.
    const QImage scene = NewScenePicture(3, 2);
    ASSERT_EQ(scene.format(), QImage::Format_RGB32);
    EXPECT_EQ(reinterpret_cast<const uint32_t *>(scene.constScanLine(1))[2], 0xFFFFFFFFu);
    // A zero or negative side gives a null picture and not an empty allocation.
    EXPECT_TRUE(NewScenePicture(0, 5).isNull());
    EXPECT_TRUE(NewScenePicture(5, -1).isNull());

    // Byte X of a scene picture is not alpha: a pixel whose byte X is 0 stays
    // fully visible when turned into a model picture or shown.
    QImage laid = NewScenePicture(1, 1);
    // Written straight into the scan line, so the top byte really is 0 instead of being forced to
    // 0xFF as setPixel on RGB32 would.
    reinterpret_cast<uint32_t *>(laid.scanLine(0))[0] = 0x00336699u;
    const QImage model = ToModelPicture(laid);
    EXPECT_EQ(model.format(), QImage::Format_ARGB32);
    // The model picture gets alpha 0xFF with the colour bytes kept, so the pixel does not turn
    // invisible.
    EXPECT_EQ(model.pixel(0, 0), 0xFF336699u);
    EXPECT_EQ(reinterpret_cast<const uint32_t *>(OpaqueForDisplay(laid).constScanLine(0))[0], 0xFF336699u);

    QImage translucent(1, 1, QImage::Format_ARGB32);
    // Half-transparent ARGB: 0x80 alpha over colour 0x112233.
    translucent.setPixel(0, 0, 0x80112233u);
    EXPECT_EQ(ToScenePicture(translucent).format(), QImage::Format_RGB32);
    // Only the low 24 bits are compared: the colour comes through as it was, not blended against a
    // background.
    EXPECT_EQ(ToScenePicture(translucent).pixel(0, 0) & 0xFFFFFFu, 0x112233u);
}

TEST(Bitmap, JpegRoundTripThroughMemory)
{
    QImage image = NewScenePicture(16, 16);
    image.fill(0xFF204080u);
    const QByteArray jpeg = EncodeJpeg(image);
    ASSERT_FALSE(jpeg.isEmpty());
    const QImage back = DecodePicture(jpeg);
    ASSERT_EQ(back.size(), image.size());
    // After lossy compression the red channel must be within 2 of 0x20, that is 30 to 34.
    EXPECT_NEAR(qRed(back.pixel(8, 8)), 0x20, 2);  // quality 100
    EXPECT_TRUE(DecodePicture(QByteArray("not a picture")).isNull());
}

TEST(ProgramFolder, BackslashPathsLandBelowTheFolderWithTheirCase)
{
    // The folder is process-wide, so it is cleared again at the end of the test.
    SetProgramFolder(QStringLiteral("/opt/tav"));
    // A leading backslash means "below the program folder"; every backslash becomes a slash and
    // the case of each part is kept.
    EXPECT_EQ(ProgramPath(QStringLiteral("\\temp\\temp.tav")), QStringLiteral("/opt/tav/temp/temp.tav"));
    EXPECT_EQ(ProgramPath(QStringLiteral("\\product\\Maps\\A1.h2d")), QStringLiteral("/opt/tav/product/Maps/A1.h2d"));
    SetProgramFolder(QString());
}

TEST(Registry, TypedValuesPersistInTheStoreFile)
{
    QTemporaryDir dir;
    RegistryStore store(dir.filePath(QStringLiteral("reg.json")));
    const QString root = QStringLiteral("HKEY_LOCAL_MACHINE");
    const QString key = QStringLiteral("SOFTWARE\\VELD\\TAVLINE\\2D\\HOME");
    // A fresh store file has no value yet, so Get gives an empty optional.
    EXPECT_FALSE(store.Get(root, key, QStringLiteral("UPDATE")));
    RegValue v;
    v.type = RegType::Integer;
    v.integer = -5;
    ASSERT_TRUE(store.Set(root, key, QStringLiteral("UPDATE"), v));

    // A second store on the same file proves the value was written to disk and not only held in
    // memory.
    RegistryStore reopened(store.File());
    // Key and value name are looked up in lower case and still found, so lookups ignore case.
    const auto got = reopened.Get(root, key.toLower(), QStringLiteral("update"));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->type, RegType::Integer);
    EXPECT_EQ(got->integer, -5);
    EXPECT_TRUE(reopened.KeyExists(root, key));
}

TEST(Registry, ADamagedStoreIsKeptAsideNotReplaced)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("reg.json"));
    // JSON cut off in the middle of a value, so the file cannot be parsed.
    const QByteArray damaged("{\"HKEY_LOCAL_MACHINE\\\\SOFTWARE\": {\"A\": {\"type\": \"sz\", \"va");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(damaged);
    f.close();
    RegistryStore store(file);
    const QString root = QStringLiteral("HKEY_LOCAL_MACHINE");
    // An unreadable store reads as empty instead of failing.
    EXPECT_FALSE(store.Get(root, QStringLiteral("SOFTWARE"), QStringLiteral("A")));
    RegValue v;
    v.text = QStringLiteral("新");
    // Only the text is set, and a non-ASCII text must come back unchanged.
    ASSERT_TRUE(store.Set(root, QStringLiteral("SOFTWARE"), QStringLiteral("B"), v));
    EXPECT_EQ(store.Get(root, QStringLiteral("SOFTWARE"), QStringLiteral("B"))->text, QStringLiteral("新"));
    // The damaged file is moved aside under a "reg.json.damaged-" name, exactly once, with its
    // bytes unchanged, while the store writes a new file.
    const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("reg.json.damaged-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(dir.filePath(aside[0]));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
}

TEST(Registry, NumbersOutsideTheIntegerRangeAreClamped)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("reg.json"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 1e12 is past INT32_MAX and -1e300 past INT32_MIN, so both clamp to the limits; -7.9 cuts
    // toward zero to -7.
    f.write(R"({"HKEY_CURRENT_USER\\T": {"BIG": {"type": "dword", "value": 1e12}, "SMALL": {"type": "dword", "value": -1e300},
                      "CUT": {"type": "dword", "value": -7.9}}})");
    f.close();
    RegistryStore store(file);
    const struct {
        const char *name;
        int32_t expected;
    } cases[] = {{"BIG", INT32_MAX}, {"SMALL", INT32_MIN}, {"CUT", -7}};
    for (const auto &c : cases) {
        const auto got = store.Get(QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("T"), QLatin1String(c.name));
        ASSERT_TRUE(got) << c.name;
        EXPECT_EQ(got->integer, c.expected) << c.name;
    }
}

// Four writers change the one file at once; every change the store takes
// is kept. A change whose lock is not had within the store's wait is
// refused, and said to be: on a busy machine the other writers' changes can
// hold the lock that long, so a refused change is made again, as its caller
// could.
TEST(Registry, ConcurrentChangesAreAllKept)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("reg.json"));
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        // Each thread opens its own store on the shared file, so only the store's file locking
        // keeps the writers apart.
        writers.emplace_back([file, t] {
            RegistryStore store(file);
            for (int i = 0; i < 20; ++i) {
                RegValue v;
                v.type = RegType::Integer;
                // i stays below 20 and t below 4, so t * 100 + i gives 80 distinct names and
                // values, such as V0 to V19 and V100 to V119.
                v.integer = t * 100 + i;
                // Empty loop: a refused Set is simply tried again until it is taken.
                while (!store.Set(QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("T"),
                                  QStringLiteral("V%1").arg(v.integer), v)) {
                }
            }
        });
    }
    for (std::thread &w : writers) w.join();
    // A new store reads the final file, so every one of the 80 values must be there.
    RegistryStore store(file);
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 20; ++i) {
            const auto got = store.Get(QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("T"),
                                       QStringLiteral("V%1").arg(t * 100 + i));
            ASSERT_TRUE(got) << t << " " << i;
            EXPECT_EQ(got->integer, t * 100 + i);
        }
}

TEST(ProgramFolder, FileNamesKeepTheirBytesOrNameThem)
{
    const struct {
        QByteArray bytes;
        QString text;
        bool kept;
    } cases[] = {
        {"/home/a b/x.tav", QStringLiteral("/home/a b/x.tav"), true},
        {QStringLiteral("/房间/客厅.tav").toUtf8(), QStringLiteral("/房间/客厅.tav"), true},
        {"/tmp/b\xE9" "d.tav", QStringLiteral("/tmp/b\\xE9d.tav"), false},
        {QByteArray("\xBF\xCD\xCC\xFC.tav"), QStringLiteral("\\xBF\\xCD\\xCC\\xFC.tav"), false},  // GBK
        {QByteArray("a\xE5\xAE") + QStringLiteral("厅").toUtf8(), QStringLiteral("a\\xE5\\xAE厅"), false},
    };
    for (const auto &c : cases) {
        // Starts as the opposite of the expected result, so the test shows the function really
        // wrote it.
        bool kept = !c.kept;
        EXPECT_EQ(FileNameFromBytes(c.bytes, &kept), c.text) << c.bytes.toHex().constData();
        EXPECT_EQ(kept, c.kept) << c.bytes.toHex().constData();
    }
}

TEST(ProgramFolder, AFolderThatCannotBeUsedIsReported)
{
    QTemporaryDir dir;
    const QString previous = ProgramFolder();
    // TAV_HOME is saved so the end of the test can restore or unset it.
    const QByteArray previousHome = qgetenv("TAV_HOME");
    SetProgramFolder(dir.path());
    // An existing folder gives an empty fault text.
    EXPECT_EQ(ProgramFolderFault(), QString());
    SetProgramFolder(dir.filePath(QStringLiteral("gone")));
    // A folder that does not exist gives the fixed Chinese prefix followed by its path.
    EXPECT_EQ(ProgramFolderFault(), QStringLiteral("程序文件夹不能使用：") + dir.filePath(QStringLiteral("gone")));

    // With no folder set, the fault follows TAV_HOME, as the checks below show.
    SetProgramFolder(QString());
    qputenv("TAV_HOME", QFile::encodeName(dir.filePath(QStringLiteral("nothing"))));
    EXPECT_FALSE(ProgramFolderFault().isEmpty());
    // A folder that exists but whose name is not valid UTF-8 is still reported, with its name
    // escaped as FileNameFromBytes writes it.
    const QByteArray odd = QFile::encodeName(dir.path()) + "/b\xE9" "d";
    ASSERT_EQ(::mkdir(odd.constData(), 0700), 0);
    qputenv("TAV_HOME", odd);
    EXPECT_EQ(ProgramFolderFault(), QStringLiteral("程序文件夹不能使用：") + dir.path() + QStringLiteral("/b\\xE9d"));
    qputenv("TAV_HOME", QFile::encodeName(dir.path()));
    EXPECT_EQ(ProgramFolderFault(), QString());

    if (previousHome.isEmpty())
        qunsetenv("TAV_HOME");
    else
        qputenv("TAV_HOME", previousHome);
    SetProgramFolder(previous);
}

TEST(UserChange, ActsOnlyOnUserChangesAndOnceAfterADrag)
{
    // The gate acts on the fake's focus set and left-button state, as each step below shows.
    FakeInputState input;
    QSlider slider;
    slider.setRange(0, 100);
    std::vector<int> acted;
    UserChangeGate::Attach(&slider, [&](int v) { acted.push_back(v); });

    // The slider is not focused yet, so this change is not taken as the user's.
    slider.setValue(10);  // no focus: not the user's change
    input.focused.insert(&slider);
    // A change by code is never acted on, even while the control has the focus.
    UserChangeGate::SetByCode(&slider, 20);  // set by code
    EXPECT_TRUE(acted.empty());

    slider.setValue(30);  // keyboard change with focus
    EXPECT_EQ(acted, std::vector<int>{30});

    // While the left button is down the changes are held back; only the release acts, with the
    // last value, 50, and 40 is never reported.
    input.leftButtonDown = true;  // a drag: several values, one action at the end
    slider.setValue(40);
    slider.setValue(50);
    EXPECT_EQ(acted.size(), 1u);
    input.leftButtonDown = false;
    emit slider.sliderReleased();
    EXPECT_EQ(acted, (std::vector<int>{30, 50}));

    QSpinBox box;
    std::vector<int> boxActed;
    UserChangeGate::Attach(&box, [&](int v) { boxActed.push_back(v); });
    input.focused.insert(&box);
    box.setValue(7);
    // The spin box follows the same rules: the focused change to 7 acts, the change by code to 8
    // does not.
    UserChangeGate::SetByCode(&box, 8);
    EXPECT_EQ(boxActed, std::vector<int>{7});
}

// The mouse on the controls, through the window system: whatever the press
// does while the button is down (pages a slider, drags its handle, steps a
// spin box), the change acts once, when the button comes up, with the value
// reached.
TEST(UserChange, ThePressOfTheMouseActsOnceWhenTheButtonComesUp)
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setMinimumWidth(200);
    auto *box = new QSpinBox;
    box->setRange(0, 100);
    layout->addWidget(slider);
    layout->addWidget(box);
    std::vector<int> acted;
    UserChangeGate::Attach(slider, [&](int v) { acted.push_back(v); });
    UserChangeGate::Attach(box, [&](int v) { acted.push_back(v); });
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // The up arrow's place is asked of the spin box's style, so the press lands on it whatever the
    // style draws.
    QStyleOptionSpinBox spin;
    spin.initFrom(box);
    spin.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    spin.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QPoint boxUp = box->style()->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxUp, box).center();
    struct Press {
        const char *what;
        QWidget *control;
        std::function<QPoint()> at;
        QPoint drag;
    };
    const Press presses[] = {
        {"the slider's groove", slider, [&] { return tav::testing::GrooveBesideHandle(*slider); }, {}},
        {"the slider's handle dragged", slider,
         [&] { return tav::testing::SliderPart(*slider, QStyle::SC_SliderHandle).center(); }, {40, 0}},
        {"the spin box's upper arrow", box, [&] { return boxUp; }, {}}};
    for (const Press &press : presses) {
        SCOPED_TRACE(press.what);
        acted.clear();
        const int before = press.control == slider ? slider->value() : box->value();
        const QPoint at = press.at();
        tav::testing::PressLeftAt(press.control, at);
        // Only the handle press has a drag: the mouse moves 40 pixels right while the button is
        // held.
        if (!press.drag.isNull())
            QTest::mouseMove(window.windowHandle(), press.control->mapTo(&window, at + press.drag));
        const int reached = press.control == slider ? slider->value() : box->value();
        // The press must already have changed the value, by paging, dragging or stepping, while
        // nothing has acted.
        EXPECT_NE(reached, before);
        EXPECT_TRUE(acted.empty());
        tav::testing::ReleaseLeftAt(press.control, at + press.drag);
        // The release acts exactly once, with the value that was reached.
        EXPECT_EQ(acted, std::vector<int>{reached});
    }
}

TEST(InputState, ControlPressIsReportedOnce)
{
    FakeInputState input;
    input.controlPressed = true;
    // The first question reports the press and clears it, so the second gets false.
    EXPECT_TRUE(inputState().ControlPressedSinceLastAsked());
    EXPECT_FALSE(inputState().ControlPressedSinceLastAsked());
}

// The button texts of a real message box, without their keyboard marks.
QStringList ButtonTexts(QMessageBox::StandardButtons buttons)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("操作提示："), QStringLiteral("选择'是'保存。"), buttons);
    QStringList texts;
    // Boxes without a given button return null for it, and that button is skipped.
    for (const QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok})
        if (QAbstractButton *button = box.button(b))
            texts << button->text().remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
    return texts;
}

TEST(QtTranslation, MessageBoxesAndDialogsSpeakChinese)
{
    ASSERT_TRUE(LoadQtChineseTranslation());
    // A second load also reports success.
    EXPECT_TRUE(LoadQtChineseTranslation());  // once is enough
    EXPECT_EQ(ButtonTexts(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel),
              (QStringList{QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("取消")}));
    EXPECT_EQ(ButtonTexts(QMessageBox::Ok), QStringList{QStringLiteral("确定")});
    // Other tests of the program see Qt's own texts again.
    auto *translator = QCoreApplication::instance()->findChild<QTranslator *>(QStringLiteral("QtChineseTranslation"));
    ASSERT_NE(translator, nullptr);
    QCoreApplication::removeTranslator(translator);
    delete translator;
}
