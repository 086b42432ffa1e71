// Thumbnails and the product lists, adding, deleting, picking and staging
// products in the catalogue dialog.
#include "catalogue_fixture.h"

#include "catalog/form_hx_image.h"
#include "catalog/form_sel_parts.h"
#include "catalog/product_commands.h"
#include "catalog/product_files.h"
#include "catalog/product_list.h"
#include "platform/bitmap.h"
#include "platform/errors.h"
#include "platform/program_folder.h"
#include "scene/pattern_file.h"
#include "support/jpeg_form.h"
#include "support/mouse_on_controls.h"
#include "support/save_in_child.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

namespace tav::testing {
namespace {

// Returns the first item anywhere in the tree, descendants included, whose caption matches
// exactly, or nullptr when none does. The tests pass the result straight to setCurrentItem.
QTreeWidgetItem *FindItem(QTreeWidget *tree, const QString &caption)
{
    const auto found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Creates the parent folders and writes a solid-colour JPEG of the given size through SaveJpeg,
// failing the test if the save fails.
void WritePicture(const QString &path, int width, int height, QRgb colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    ASSERT_TRUE(SaveJpeg(picture, path));
}

// Creates the parent folders and writes the given bytes, by default a single "x". That is enough
// for existence checks, but it is a valid file of no format, so reading it as a model fails.
void WriteFile(const QString &path, const QByteArray &bytes = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// AddPart gives every part specs 600*600, price 12.5, merchant 2 and material type 2. An empty
// name becomes " name " plus the number, with a leading space: the list shows it trimmed ("name
// T2") and the name edit keeps it (" name P2").
class ProductListTest : public CatalogueTest {
protected:
    void AddPart(int id, const QString &number, int subType, const QString &name = QString())
    {
        module->RunSqlCommand(QStringLiteral("insert into TableParts (PartsID, PartsNumber, PartsName, PartsSpecs, "
                                             "PartsPrice, PSTypeID, SalesID, MatTypeID) values (?, ?, ?, '600*600', "
                                             "12.5, ?, 2, 2)"),
                              {id, number, name.isEmpty() ? QStringLiteral(" name ") + number : name, subType});
    }
};

// FitThumbnail scales the picture to the cell, keeping its aspect, and returns the offsets that
// centre it. For example, 300x100 in 80x80 gives a width of 80 and a height of 80/3, about 26,
// with top offset (80-26)/2 = 27. A 50x50 picture is scaled up to fill the cell.
TEST(Thumbnails, FitAsTheTableSays)
{
    struct Case {
        int w, h, cellW, cellH;
        ThumbnailFit fit;
    };
    const Case cases[] = {
        {300, 100, 80, 80, {80, 26, 0, 27}},  {100, 300, 80, 80, {26, 80, 27, 0}}, {50, 50, 80, 80, {80, 80, 0, 0}},
        {1000, 2, 80, 80, {80, 2, 0, 39}},    {400, 300, 120, 90, {120, 90, 0, 0}},
        {300, 300, 120, 90, {90, 90, 15, 0}},
        // The aspect is single precision, the side it gives is not: 80 / 1.3333334f
        // lies just below 60, and 90 × 1.6666666f just below 150.
        {400, 300, 80, 80, {80, 59, 0, 10}},  {500, 300, 200, 90, {149, 90, 25, 0}},
    };
    for (const Case &c : cases) {
        const ThumbnailFit fit = FitThumbnail(c.w, c.h, c.cellW, c.cellH);
        EXPECT_EQ(std::tie(fit.width, fit.height, fit.left, fit.top),
                  std::tie(c.fit.width, c.fit.height, c.fit.left, c.fit.top))
            << c.w << "x" << c.h << " in " << c.cellW << "x" << c.cellH;
    }
    // ThumbnailCell pads with white. The 26-pixel-high picture fills rows 27 to 52 of the 80x80
    // cell, so the checks take the white rows 26 and 53 on either side of the red ones.
    QImage red(300, 100, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    const QImage cell = ThumbnailCell(red, QSize(80, 80));
    EXPECT_EQ(cell.size(), QSize(80, 80));
    EXPECT_EQ(cell.pixel(40, 26) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(cell.pixel(40, 27) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(cell.pixel(40, 52) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(cell.pixel(40, 53) & 0xFFFFFF, 0xFFFFFFu);
}

// Builds rows for sub type 12 from files under the program folder. Each row's cell is a thumbnail
// found by number, or by name when the number is empty, or else a blank cell.
TEST_F(ProductListTest, ListsShowThumbnailsBlankCellsAndTheLimit)
{
    ScriptedPrompts prompts;
    AddPart(1, QStringLiteral("T1"), 12);
    AddPart(2, QStringLiteral("T2"), 12);
    // Part 3 has no number, so its thumbnail is found by its name: byname.jpg, the green cell of
    // rows[1].
    AddPart(3, QString(), 12, QStringLiteral("byname"));
    // The number "../escape" would name product/escape.jpg, one folder above xjpg. That file
    // exists, yet the row stays blank.
    AddPart(4, QStringLiteral("../escape"), 12);
    WritePicture(ProgramPath(QStringLiteral("\\product\\xjpg\\T1.jpg")), 100, 50, qRgb(0, 0, 255));
    WritePicture(ProgramPath(QStringLiteral("\\product\\xjpg\\byname.jpg")), 50, 50, qRgb(0, 255, 0));
    WritePicture(folder.filePath(QStringLiteral("product/escape.jpg")), 50, 50, qRgb(0, 255, 0));

    // The rows come back in descending PartsID order, which is why rows[0] is part 4 and rows[3]
    // is part 1.
    const std::vector<ProductListRow> rows = ReadPartsList(*module, QStringLiteral("12"), QSize(80, 80));
    ASSERT_EQ(rows.size(), 4u);
    QStringList ids, captions;
    for (const ProductListRow &row : rows) ids << row.partsId, captions << row.caption;
    EXPECT_EQ(ids, (QStringList{"4", "3", "2", "1"}));
    EXPECT_EQ(captions.value(2), QStringLiteral("name T2"));
    const QImage blank = ThumbnailCell(QImage(), QSize(80, 80));
    EXPECT_EQ(rows[0].cell, blank);  // a number that is no plain file name names no file
    EXPECT_GT(qGreen(rows[1].cell.pixel(40, 40)), 250);
    EXPECT_LT(qRed(rows[1].cell.pixel(40, 40)), 5);
    EXPECT_EQ(rows[2].cell, blank);  // no thumbnail, no pattern file: a blank cell and the reader's message
    EXPECT_GT(qBlue(rows[3].cell.pixel(40, 40)), 250);
    EXPECT_LT(qGreen(rows[3].cell.pixel(40, 40)), 5);
    // Only one message appears for this list: the one from T2. The escaping number gives its blank
    // cell without a message.
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("文件打不开。")});

    // A model without thumbnail shows its model file's preview; a bad file says so, once per product.
    AddPart(5, QStringLiteral("M1"), 15);
    AddPart(6, QStringLiteral("M2"), 15);
    WriteFile(ProgramPath(QStringLiteral("\\product\\c2d\\M1.c2d")));
    WriteFile(ProgramPath(QStringLiteral("\\product\\c2d\\M2.c2d")));
    prompts.records.clear();
    EXPECT_EQ(ReadPartsList(*module, QStringLiteral("15"), QSize(80, 80)).size(), 2u);
    EXPECT_EQ(prompts.Texts(), (QStringList{QStringLiteral("文件格式不正确"), QStringLiteral("文件格式不正确")}));

    // 200 products of a master type list; 201 give an empty list.
    for (int id = 100; id < 296; ++id) AddPart(id, QString(), 15, QStringLiteral("m%1").arg(id));
    prompts.records.clear();
    QListWidget list;
    list.setIconSize(QSize(80, 80));
    EXPECT_EQ(FillPartsListByMasterType(&list, QStringLiteral("2"), 1), 1);
    EXPECT_EQ(list.count(), 198);
    AddPart(296, QString(), 15, QStringLiteral("m296"));
    AddPart(297, QString(), 16, QStringLiteral("m297"));
    EXPECT_EQ(FillMasterPartsList(&list, QStringLiteral("2"), 1), 1);
    EXPECT_EQ(list.count(), 200);
    AddPart(298, QString(), 16, QStringLiteral("m298"));
    EXPECT_EQ(FillMasterPartsList(&list, QStringLiteral("2"), 1), 0);
    EXPECT_EQ(list.count(), 0);
    // The materials of that master type are few enough.
    EXPECT_EQ(FillMasterPartsList(&list, QStringLiteral("2"), 2), 1);
    EXPECT_EQ(list.count(), 0);
}

// The wheel over the dialog's choices while the category tree has the focus
// changes none of them: the kind stays the chosen category's (装饰材料), and
// a later 添加产品 asks for that kind's pictures, not a model's files.
TEST_F(ProductListTest, TheWheelOverAChoiceWithoutTheFocusLeavesIt)
{
    // Each combo box is hovered and turned by one wheel notch while the tree holds the focus.
    // Neither its index nor the focus may change.
    ScriptedPrompts prompts;
    TFormSelParts form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.TreeViewParts->setCurrentItem(FindItem(form.TreeViewParts, QStringLiteral("链子")));
    form.ComboBoxSales->setCurrentIndex(1);
    form.ComboBoxMatType->setCurrentIndex(1);
    // Choosing the 链子 category sets the kind box to 装饰材料. That kind decides the file filter asked
    // for at the end.
    ASSERT_EQ(form.ComboBoxSubType->currentText(), QStringLiteral("装饰材料"));
    for (QComboBox *box : {form.ComboBoxSubType, form.ComboBoxSales, form.ComboBoxMatType}) {
        SCOPED_TRACE(box->currentText().toStdString());
        ASSERT_TRUE(box->isEnabled());
        form.TreeViewParts->setFocus();
        const int shown = box->currentIndex();
        TurnWheelAt(box, box->rect().center(), 1);
        EXPECT_EQ(box->currentIndex(), shown);
        EXPECT_TRUE(form.TreeViewParts->hasFocus());
    }
    // A real click on 添加产品 makes one file request, and its JPEG filter shows the kind survived the
    // wheel turns.
    ClickLeftAt(form.BitBtnAddParts, form.BitBtnAddParts->rect().center());
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    EXPECT_EQ(prompts.fileRequests[0].filter, QStringLiteral("请选择*.jpg (*.jpg)"));
}

// Shrinking 640x480 to a width of 100 keeps the aspect: the height is 480*100/640 = 75.
// MakeJpegThumbnail returns 1 on success and throws TavError when the source is missing. It
// returns 0, without creating folders, when the target's folder does not exist.
TEST_F(ProductListTest, JpegThumbnailsAreAHundredPixelsWide)
{
    const QString source = folder.filePath(QStringLiteral("photo.jpg"));
    WritePicture(source, 640, 480, qRgb(10, 20, 30));
    const QString target = folder.filePath(QStringLiteral("thumb.jpg"));
    EXPECT_EQ(MakeJpegThumbnail(source, target, 100), 1);
    EXPECT_EQ(QImageReader(target).size(), QSize(100, 75));
    EXPECT_EQ(JpegFormOfFile(target), kWrittenJpegForm);
    EXPECT_THROW(MakeJpegThumbnail(folder.filePath(QStringLiteral("missing.jpg")), target, 100), TavError);
    EXPECT_EQ(MakeJpegThumbnail(source, folder.filePath(QStringLiteral("no/such/folder/t.jpg")), 100), 0);
}

// This test adds a batch of pictures, refuses mixed and incomplete batches, deletes two products
// with their files, and then repeats both commands without rights.
TEST_F(ProductListTest, AddingAndDeletingProducts)
{
    ScriptedPrompts prompts;
    // An existing part with id 56 makes the batch's new ids start at 57.
    AddPart(56, QStringLiteral("56-1-1"), 5);
    const QString source = folder.filePath(QStringLiteral("chosen"));
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"}) WritePicture(source + "/" + name, 200, 100, qRgb(200, 0, 0));

    TFormSelParts form;
    form.FormShow();
    form.TreeViewParts->setCurrentItem(FindItem(form.TreeViewParts, QStringLiteral("链子")));
    form.EditPartsSpecs->setText(QStringLiteral("300*600"));
    form.EditPartsPrice->setText(QStringLiteral("9.5"));
    form.ComboBoxSales->setCurrentIndex(1);
    form.ComboBoxMatType->setCurrentIndex(1);
    // The scripted file dialog returns these three files for the next request.
    prompts.fileLists.push_back({source + "/a.jpg", source + "/b.jpg", source + "/c.jpg"});
    form.BitBtnAddPartsClick();
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("3 个产品添加完毕！")});

    const QStringList numbers = Column(QStringLiteral("select * from TableParts where PSTypeID=4"), "PartsNumber");
    ASSERT_EQ(numbers.size(), 3);
    // Each new number is "<id>-<r>-<n>". The id runs from 57, the middle part r is taken from the
    // first number and shared by the whole batch, and n is the position in the batch, from 1 to 3.
    // Each name is the file's base name.
    const QString r = numbers[0].section('-', 1, 1);
    EXPECT_EQ(numbers, (QStringList{"57-" + r + "-1", "58-" + r + "-2", "59-" + r + "-3"}));
    EXPECT_EQ(Column(QStringLiteral("select * from TableParts where PSTypeID=4"), "PartsName"),
              (QStringList{"a", "b", "c"}));
    EXPECT_EQ(Column(QStringLiteral("select * from TableParts where PartsID=58"), "SalesID"), QStringList{"2"});
    EXPECT_EQ(Column(QStringLiteral("select * from TableParts where PartsID=58"), "PartsSpecs"),
              QStringList{"300*600"});
    for (const QString &number : numbers) {
        // Each 200x100 picture gets a 100x50 thumbnail, a copy in maps, and an .h2d pattern file
        // that reads back with tolerance 50.
        EXPECT_EQ(QImageReader(ProgramPath("\\product\\xjpg\\" + number + ".jpg")).size(), QSize(100, 50));
        EXPECT_TRUE(QFile::exists(ProgramPath("\\product\\maps\\" + number + ".jpg")));
        int32_t tolerance = 0;
        EXPECT_TRUE(ReadPatternFile(ProgramPath("\\product\\maps\\" + number + ".h2d"), tolerance));
        EXPECT_EQ(tolerance, 50);
    }
    // After the batch, the number edit shows the last product added and the list shows all three.
    EXPECT_EQ(form.EditPartsNumber->text(), numbers[2]);
    EXPECT_EQ(form.ListView1->count(), 3);

    // A batch with a file of another extension adds nothing.
    prompts.records.clear();
    // One file of another extension refuses the whole batch: even a.jpg is not added, so the table
    // still holds 4 rows (56 plus the three).
    WriteFile(source + "/d.png");
    prompts.fileLists.push_back({source + "/a.jpg", source + "/d.png"});
    form.BitBtnAddPartsClick();
    EXPECT_EQ(prompts.Texts(), (QStringList{kBadAddFormat, QStringLiteral("0 个产品添加完毕！")}));
    EXPECT_EQ(Count(QStringLiteral("TableParts")), 4);

    // A model needs the JPEG of its name beside it; without it the batch ends there.
    form.TreeViewParts->setCurrentItem(FindItem(form.TreeViewParts, QStringLiteral("沙发")));
    WriteFile(source + "/sofa.c2d", "model");
    WritePicture(source + "/sofa.jpg", 300, 300, qRgb(0, 0, 0));
    WriteFile(source + "/chair.c2d", "model");
    prompts.records.clear();
    prompts.fileLists.push_back({source + "/sofa.c2d", source + "/chair.c2d"});
    EXPECT_FALSE(RunGuarded([&] { form.BitBtnAddPartsClick(); }));
    const QStringList models = Column(QStringLiteral("select * from TableParts where PSTypeID=15"), "PartsNumber");
    ASSERT_EQ(models.size(), 1);
    EXPECT_TRUE(QFile::exists(ProgramPath("\\product\\c2d\\" + models[0] + ".c2d")));
    EXPECT_TRUE(QFile::exists(ProgramPath("\\product\\xjpg\\" + models[0] + ".jpg")));
    EXPECT_EQ(prompts.records.back().kind, QStringLiteral("error"));
    EXPECT_EQ(QDir(ProgramPath("\\product\\c2d")).entryList(QDir::Files).size(), 1);

    // Deleting two products removes their rows and files; another number's files stay.
    form.TreeViewParts->setCurrentItem(FindItem(form.TreeViewParts, QStringLiteral("链子")));
    ASSERT_EQ(form.ListView1->count(), 3);
    // The .obj and jpg files named after numbers[0] belong to it and are removed with it. The file
    // named numbers[0] + "0" is another number's and must stay, so matching by prefix alone would
    // be wrong.
    WriteFile(ProgramPath("\\product\\models\\" + numbers[0] + ".obj"));
    WriteFile(ProgramPath("\\product\\models\\" + numbers[0] + "0.obj"));
    WriteFile(ProgramPath("\\product\\jpg\\" + numbers[0] + ".jpg"));
    form.ListView1->clearSelection();
    form.ListView1->item(1)->setSelected(true);  // 58
    form.ListView1->item(2)->setSelected(true);  // 57
    prompts.records.clear();
    // Confirms the deletion question.
    prompts.answers.push_back(Answer::Yes);
    form.N1Click();
    EXPECT_EQ(Column(QStringLiteral("select * from TableParts where PSTypeID=4"), "PartsNumber"),
              QStringList{numbers[2]});
    for (const QString &number : {numbers[0], numbers[1]}) {
        EXPECT_FALSE(QFile::exists(ProgramPath("\\product\\xjpg\\" + number + ".jpg")));
        EXPECT_FALSE(QFile::exists(ProgramPath("\\product\\maps\\" + number + ".h2d")));
        EXPECT_FALSE(QFile::exists(ProgramPath("\\product\\maps\\" + number + ".jpg")));
    }
    EXPECT_FALSE(QFile::exists(ProgramPath("\\product\\jpg\\" + numbers[0] + ".jpg")));
    EXPECT_FALSE(QFile::exists(ProgramPath("\\product\\models\\" + numbers[0] + ".obj")));
    EXPECT_TRUE(QFile::exists(ProgramPath("\\product\\models\\" + numbers[0] + "0.obj")));
    EXPECT_TRUE(QFile::exists(ProgramPath("\\product\\maps\\" + numbers[2] + ".h2d")));
    EXPECT_EQ(form.ListView1->count(), 1);

    // A user without rights neither adds nor deletes.
    LoginRights().power = QStringLiteral("5");
    form.ListView1->item(0)->setSelected(true);
    prompts.answers.push_back(Answer::Yes);
    form.N1Click();
    prompts.fileLists.push_back({source + "/a.jpg"});
    form.BitBtnAddPartsClick();
    EXPECT_EQ(Count(QStringLiteral("TableParts")), 3);
}

// True when the picture holds the block, pixel for pixel, somewhere.
bool HoldsBlock(const QImage &picture, const QImage &block)
{
    const QImage p = picture.convertToFormat(QImage::Format_RGB32);
    const QImage b = block.convertToFormat(QImage::Format_RGB32);
    for (int top = 0; top + b.height() <= p.height(); ++top)
        for (int left = 0; left + b.width() <= p.width(); ++left) {
            bool same = true;
            for (int y = 0; y < b.height() && same; ++y)
                for (int x = 0; x < b.width() && same; ++x)
                    same = (p.pixel(left + x, top + y) & 0xFFFFFF) == (b.pixel(x, y) & 0xFFFFFF);
            if (same) return true;
        }
    return false;
}

// Runs once with the default options and once with the design program's options. Both grabs of the
// item's rectangle, unselected and selected, must contain the thumbnail cell exactly.
TEST_F(ProductListTest, TheSelectedProductShowsItsThumbnailsOwnPixels)
{
    ScriptedPrompts prompts;
    AddPart(56, QStringLiteral("B1"), 4, QStringLiteral("米色砖"));
    AddPart(57, QStringLiteral("B2"), 4, QStringLiteral("白砖"));
    const QString beige = ProgramPath(QStringLiteral("\\product\\xjpg\\B1.jpg"));
    WritePicture(beige, 120, 120, qRgb(226, 212, 185));
    WritePicture(ProgramPath(QStringLiteral("\\product\\xjpg\\B2.jpg")), 120, 120, qRgb(250, 250, 250));
    for (const bool desk : {false, true}) {
        SCOPED_TRACE(desk ? "tavdesk" : "tavforge");
        TFormSelParts form(desk ? TFormSelParts::DesignProgramOptions() : TFormSelParts::Options{});
        form.SelMode = 2;
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.TreeViewParts->setCurrentItem(FindItem(form.TreeViewParts, QStringLiteral("链子")));
        const QList<QListWidgetItem *> found = form.ListView1->findItems(QStringLiteral("米色砖"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        QListWidgetItem *item = found.first();
        form.ListView1->setFocus();
        form.ListView1->clearSelection();
        const QRect area = form.ListView1->visualItemRect(item);
        const QImage unselected = form.ListView1->viewport()->grab(area).toImage();
        form.ListView1->setCurrentItem(item);
        item->setSelected(true);
        const QImage selected = form.ListView1->viewport()->grab(area).toImage();
        // The expected block is the thumbnail loaded with LoadSmallPicture and padded by
        // ThumbnailCell to the list's icon size.
        const QImage cell = ThumbnailCell(LoadSmallPicture(beige), form.ListView1->iconSize());
        EXPECT_TRUE(HoldsBlock(unselected, cell));
        EXPECT_TRUE(HoldsBlock(selected, cell));
        // The selection is marked all the same, beside the picture.
        EXPECT_NE(selected.convertToFormat(QImage::Format_RGB32), unselected.convertToFormat(QImage::Format_RGB32));
    }
}

// Under a window manager a dialog stands above the window it was shown
// over; the catalogue dialog is kept on top, so its login, file dialog and
// messages must stand over it, not over the main window it came from, even
// while that one is the active window.
TEST_F(ProductListTest, TheCataloguesDialogsStandOverIt)
{
    // The main window the catalogue is opened from. The checks below require prompts to name the
    // catalogue form as their parent, not this window.
    QWidget main;
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    AddPart(56, QStringLiteral("56-1-1"), 4);
    const QString source = folder.filePath(QStringLiteral("chosen"));
    WritePicture(source + "/a.jpg", 200, 100, qRgb(200, 0, 0));
    // The catalogue runs modally over the main window, which a window
    // manager may have made the active window again.
    const auto shownOver = [&main](TFormSelParts &form) {
        form.setWindowModality(Qt::ApplicationModal);
        form.show();
        if (!QTest::qWaitForWindowExposed(&form)) return false;
        main.activateWindow();
        return QTest::qWaitForWindowActive(&main);
    };
    // Stands in for the login dialog. It grants superuser rights "-999" and returns 1, as an
    // accepted exec would.
    const auto logIn = [](QDialog &) {
        LoginRights().power = QStringLiteral("-999");
        return 1;
    };
    // The prompts of the command, without the fixture's missing pattern files
    // reported while the list is filled; each stands over the catalogue.
    const auto commandPrompts = [](const ScriptedPrompts &prompts, const QWidget &over) {
        QStringList kinds;
        for (const auto &record : prompts.records) {
            if (record.text == QStringLiteral("文件打不开。")) continue;
            kinds << record.kind;
            EXPECT_EQ(record.parent, &over) << record.kind.toStdString() << " " << record.text.toStdString();
        }
        return kinds;
    };

    // tavforge's "添加产品": the login, the file dialog and the closing message.
    {
        // The rights are cleared so that the command must ask for a login before doing anything
        // else.
        LoginRights().power.clear();
        ScriptedPrompts prompts;
        TFormSelParts form;
        ASSERT_TRUE(shownOver(form));
        form.TreeViewParts->setCurrentItem(FindItem(form.TreeViewParts, QStringLiteral("链子")));
        prompts.modals.push_back(logIn);
        prompts.fileLists.push_back({source + "/a.jpg"});
        form.BitBtnAddPartsClick();
        // The sequence is the login modal, then the file dialog, then the closing message.
        EXPECT_EQ(commandPrompts(prompts, form), (QStringList{"modal", "files", "message"}));
        EXPECT_EQ(Messages(prompts), QStringList{QStringLiteral("1 个产品添加完毕！")});
    }
    // tavdesk's "删除产品": the login and the question.
    {
        LoginRights().power.clear();
        ScriptedPrompts prompts;
        TFormSelParts form(TFormSelParts::DesignProgramOptions());
        form.SelMode = 2;
        ASSERT_TRUE(shownOver(form));
        form.TreeViewParts->setCurrentItem(FindItem(form.TreeViewParts, QStringLiteral("链子")));
        ASSERT_GT(form.ListView1->count(), 0);
        form.ListView1->item(0)->setSelected(true);
        prompts.modals.push_back(logIn);
        form.N1Click();
        // The delete command shows the login first and then its question, both parented on the
        // catalogue.
        EXPECT_EQ(commandPrompts(prompts, form), (QStringList{"modal", "ask"}));
    }
}

// A database that takes no rows (read-only, locked) keeps no file of the
// product it refused: neither its thumbnail, its copy nor its pattern file.
TEST_F(ProductListTest, ARowThatCannotBeWrittenLeavesNoFileOfTheProduct)
{
    ScriptedPrompts prompts;
    const QString source = folder.filePath(QStringLiteral("chosen"));
    WritePicture(source + "/a.jpg", 200, 100, qRgb(200, 0, 0));
    WriteFile(source + "/sofa.c2d", "model");
    WritePicture(source + "/sofa.jpg", 300, 300, qRgb(0, 0, 0));
    TFormSelParts form;
    form.FormShow();
    module->RunSqlCommand(QStringLiteral("pragma query_only = 1"));
    for (const auto &[category, file] : {std::pair{"链子", "a.jpg"}, std::pair{"沙发", "sofa.c2d"}}) {
        form.TreeViewParts->setCurrentItem(FindItem(form.TreeViewParts, QString::fromUtf8(category)));
        prompts.fileLists.push_back({source + "/" + file});
        EXPECT_FALSE(RunGuarded([&] { form.BitBtnAddPartsClick(); })) << file;
        for (const char *sub : {"\\product\\xjpg", "\\product\\maps", "\\product\\c2d"})
            EXPECT_TRUE(QDir(ProgramPath(QString::fromLatin1(sub))).entryList(QDir::Files).isEmpty()) << file << sub;
    }
    // Writes are allowed again before counting, so that the zero rows reflect the refused adds.
    module->RunSqlCommand(QStringLiteral("pragma query_only = 0"));
    EXPECT_EQ(Count(QStringLiteral("TableParts")), 0);
}

// 添加产品 on a disk that fills up part way names what could not be written,
// the product's folder or file, never the file chosen; nothing of the
// product stays.
TEST_F(ProductListTest, AddingOnAFullDiskNamesWhatCouldNotBeWritten)
{
    const QString source = folder.filePath(QStringLiteral("chosen"));
    // Many bytes, but a small thumbnail: the copy is what the disk cannot take.
    QImage photo(1200, 900, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    ASSERT_TRUE(QDir().mkpath(source));
    ASSERT_TRUE(SaveJpeg(photo, source + "/a.jpg"));
    // The limit is set from the source file's size. At one byte below it the copy in maps cannot
    // be written; at exactly that size the copy fits and the .h2d pattern file is what fails.
    const auto size = static_cast<rlim_t>(QFileInfo(source + "/a.jpg").size());
    // The 40000-byte model exceeds the 20000-byte limit of its case, so its copy is what fails.
    WriteFile(source + "/sofa.c2d", QByteArray(40000, 'm'));
    WritePicture(source + "/sofa.jpg", 300, 300, qRgb(0, 0, 0));
    // The expected message, anchored at both ends: the words, the product folder's path and "/", a
    // new number of the form digits-digits-1, and the extension. So it names the product's own
    // file, never the file that was chosen.
    const auto said = [](const QString &words, const QString &folder, const QString &extension) {
        return QRegularExpression(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(words + ProgramPath(folder) + "/") + "[0-9]+-[0-9]+-1" +
            QRegularExpression::escape(extension)));
    };
    struct Case {
        const char *name;
        const char *category;
        QString file;
        rlim_t limit;
        QRegularExpression told;
        // Optional setup, run before its case's command.
        std::function<void()> fault = {};
    };
    const std::vector<Case> cases = {
        {"the copy of a picture", "链子", source + "/a.jpg", size - 1,
         said(QStringLiteral("无法写入产品文件："), QStringLiteral("\\product\\maps"), ".jpg")},
        {"the pattern file of a picture", "链子", source + "/a.jpg", size,
         said(QStringLiteral("无法写入材质文件："), QStringLiteral("\\product\\maps"), ".h2d")},
        {"the copy of a model", "沙发", source + "/sofa.c2d", 20000,
         said(QStringLiteral("无法写入产品文件："), QStringLiteral("\\product\\c2d"), ".c2d")},
        {"the product folder", "链子", source + "/a.jpg", RLIM_INFINITY,
         QRegularExpression(QRegularExpression::anchoredPattern(
             QRegularExpression::escape(QStringLiteral("无法创建文件夹：") + ProgramPath("\\product\\maps")))),
         [] {
             ASSERT_TRUE(QDir(ProgramPath("\\product\\maps")).removeRecursively());
             WriteFile(ProgramPath("\\product\\maps"), "a file where the folder belongs");
         }},
    };
    TFormSelParts form;
    form.FormShow();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fault) c.fault();
        form.TreeViewParts->setCurrentItem(FindItem(form.TreeViewParts, QString::fromUtf8(c.category)));
        // Runs the add under the case's file-size limit and hands back the last prompt's text. A
        // missing result fails the case.
        const auto message = SaveInChild(c.limit, [&] {
            ScriptedPrompts prompts;
            prompts.fileLists.push_back({c.file});
            RunGuarded([&] { form.BitBtnAddPartsClick(); });
            return prompts.records.empty() ? QString() : prompts.records.back().text;
        });
        ASSERT_TRUE(message);
        EXPECT_TRUE(c.told.match(*message).hasMatch()) << message->toStdString();
        // Whichever write failed, no row and no file of the product remain in any of the three
        // folders.
        EXPECT_EQ(Count(QStringLiteral("TableParts")), 0);
        for (const char *sub : {"\\product\\xjpg", "\\product\\maps", "\\product\\c2d"})
            EXPECT_TRUE(QDir(ProgramPath(QString::fromLatin1(sub))).entryList(QDir::Files).isEmpty()) << sub;
    }
}

// The price is a number column: an empty edit stores no price, and text that
// is no number is refused before a file or a row is written.
TEST_F(ProductListTest, APriceIsANumberOrNothing)
{
    ScriptedPrompts prompts;
    const QString source = folder.filePath(QStringLiteral("chosen"));
    WritePicture(source + "/a.jpg", 200, 100, qRgb(200, 0, 0));
    TFormSelParts form;
    form.FormShow();
    form.TreeViewParts->setCurrentItem(FindItem(form.TreeViewParts, QStringLiteral("链子")));

    // "abc" is refused before anything is written: the guarded run fails, and there are no rows,
    // no thumbnails and no map files.
    form.EditPartsPrice->setText(QStringLiteral("abc"));
    prompts.fileLists.push_back({source + "/a.jpg"});
    EXPECT_FALSE(RunGuarded([&] { form.BitBtnAddPartsClick(); }));
    EXPECT_EQ(Count(QStringLiteral("TableParts")), 0);
    EXPECT_TRUE(QDir(ProgramPath("\\product\\xjpg")).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(ProgramPath("\\product\\maps")).entryList(QDir::Files).isEmpty());

    form.EditPartsPrice->clear();
    prompts.records.clear();
    prompts.fileLists.push_back({source + "/a.jpg"});
    form.BitBtnAddPartsClick();
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("1 个产品添加完毕！")});
    ASSERT_EQ(form.ListView1->count(), 1);
    form.EditPartsPrice->setText(QStringLiteral("1"));
    prompts.records.clear();
    EXPECT_TRUE(RunGuarded([&] { form.ListView1->setCurrentItem(form.ListView1->item(0)); }));
    // The "1" typed before reselecting is replaced by the stored value. The empty price added
    // above shows as "0.00", so the panel is reloaded from the row.
    EXPECT_EQ(form.EditPartsPrice->text(), QStringLiteral("0.00"));

    form.EditPartsPrice->setText(QStringLiteral("12,5"));
    // A decimal comma is refused. The spaced " 12.5 " is taken and shows as "12.50" after the row
    // is read back.
    EXPECT_FALSE(RunGuarded([&] { form.ButtonUpdateClick(); }));
    form.EditPartsPrice->setText(QStringLiteral(" 12.5 "));
    form.ButtonUpdateClick();
    form.ListView1->clearSelection();
    form.ListView1->setCurrentItem(form.ListView1->item(0));
    EXPECT_EQ(form.EditPartsPrice->text(), QStringLiteral("12.50"));
    // Two prompts in all: the comma's refusal comes first as an error, then one from the accepted
    // update.
    EXPECT_EQ(prompts.records.front().kind, QStringLiteral("error"));
    EXPECT_EQ(prompts.records.size(), 2u);
}

TEST_F(ProductListTest, APickLeavesTheProductAndStagingCopiesIt)
{
    ScriptedPrompts prompts;
    AddPart(1, QStringLiteral("P1"), 12);
    AddPart(2, QStringLiteral("P2"), 12);
    AddPart(3, QStringLiteral("P3"), 12);
    for (const char *number : {"P1", "P2", "P3"}) {
        WritePicture(ProgramPath(QStringLiteral("\\product\\xjpg\\%1.jpg").arg(number)), 100, 100, qRgb(1, 2, 3));
        WritePicture(ProgramPath(QStringLiteral("\\product\\maps\\%1.jpg").arg(number)), 60, 60, qRgb(1, 2, 3));
    }
    // Only P2 has a full photo in product/jpg. Its 120x90 picture is what the pick must bring into
    // ImagePartsPicture.
    WritePicture(ProgramPath(QStringLiteral("\\product\\jpg\\P2.jpg")), 120, 90, qRgb(9, 9, 9));

    TFormSelParts form;
    // Stands in for the dialog's modal run. It fills the list, makes item 1 (P2, since the list is
    // in descending id order) current, and double-clicks. The dialog's result is what OpenSelParts
    // returns.
    prompts.modals.push_back([&](QDialog &) {
        form.FormShow();
        form.TreeViewParts->setCurrentItem(FindItem(form.TreeViewParts, QStringLiteral("抛光砖")));
        form.ListView1->clearSelection();
        form.ListView1->setCurrentItem(form.ListView1->item(1));
        form.ListView1DblClick();
        return form.result();
    });
    EXPECT_EQ(OpenSelParts(form, 2), 1);
    EXPECT_EQ(form.EditPartsNumber->text(), QStringLiteral("P2"));
    EXPECT_EQ(form.EditPartsName->text(), QStringLiteral(" name P2"));
    EXPECT_EQ(form.EditPartsSpecs->text(), QStringLiteral("600*600"));
    EXPECT_EQ(form.EditPartsPrice->text(), QStringLiteral("12.50"));
    EXPECT_EQ(form.ComboBoxSales->currentText(), QStringLiteral("乙商家"));
    EXPECT_EQ(form.PickedFanSheXiShu, QStringLiteral("5"));
    EXPECT_EQ(form.PickedPSTypeMemo, QString());
    EXPECT_EQ(form.CurTypeName, QStringLiteral("抛光砖"));
    // CurPartsID holds the row id "2", not the number "P2".
    EXPECT_EQ(form.CurPartsID, QStringLiteral("2"));
    EXPECT_EQ(form.ImagePartsPicture.size(), QSize(120, 90));

    // Without a picture the pick is refused and the dialog stays.
    form.ImagePartsPicture = QImage();
    form.setResult(0);
    form.BitBtnSelectClick();
    EXPECT_EQ(form.result(), 0);
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("没有产品图片。")});

    // Staging two products: the database, their existing files and the count.
    WriteFile(ProgramPath(QStringLiteral("\\updatefiles\\product\\jpg\\old.jpg")));
    form.ListView1->clearSelection();
    form.ListView1->item(0)->setSelected(true);  // P3
    form.ListView1->item(2)->setSelected(true);  // P1
    prompts.records.clear();
    prompts.answers.push_back(Answer::No);
    // P1 and P3 are staged. Their thumbnails and map copies are copied where they exist, and P2's
    // are not. The staged database still holds all three rows, P2's included.
    form.N2Click();
    EXPECT_EQ(prompts.Texts(), (QStringList{QStringLiteral("是否要清空原先更新中所有产品文件?"),
                                            QStringLiteral("添加2个产品到更新。")}));
    for (const char *file : {"product\\xjpg\\P1.jpg", "product\\maps\\P1.jpg", "product\\xjpg\\P3.jpg",
                             "product\\jpg\\old.jpg"})
        EXPECT_TRUE(QFile::exists(ProgramPath(QStringLiteral("\\updatefiles\\") + file))) << file;
    EXPECT_FALSE(QFile::exists(ProgramPath(QStringLiteral("\\updatefiles\\product\\xjpg\\P2.jpg"))));
    {
        // A separate connection named "staged" reads the staged copy. It leaves scope before
        // removeDatabase is called, so no query still uses it.
        QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("staged"));
        copy.setDatabaseName(ProgramPath(QStringLiteral("\\updatefiles\\db\\product.cdb")));
        ASSERT_TRUE(copy.open());
        QSqlQuery q(QStringLiteral("select PartsNumber from TableParts order by PartsID"), copy);
        QStringList staged;
        while (q.next()) staged << q.value(0).toString();
        EXPECT_EQ(staged, (QStringList{"P1", "P2", "P3"}));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("staged"));

    // A file that is there but cannot be copied is named after the count.
    QFile::remove(ProgramPath(QStringLiteral("\\updatefiles\\product\\xjpg\\P1.jpg")));
    // A folder where P1's staged thumbnail belongs makes that one copy fail. The count still says
    // one product, the third message ends with the source file's path, and the map copy is still
    // made.
    ASSERT_TRUE(QDir().mkpath(ProgramPath(QStringLiteral("\\updatefiles\\product\\xjpg\\P1.jpg\\in the way"))));
    form.ListView1->clearSelection();
    form.ListView1->item(2)->setSelected(true);  // P1
    prompts.records.clear();
    prompts.answers.push_back(Answer::No);
    form.N2Click();
    ASSERT_EQ(prompts.Texts().size(), 3);
    EXPECT_EQ(prompts.Texts()[1], QStringLiteral("添加1个产品到更新。"));
    EXPECT_TRUE(prompts.Texts()[2].startsWith(QStringLiteral("以下产品文件无法复制到更新文件夹")));
    EXPECT_TRUE(prompts.Texts()[2].endsWith(ProgramPath(QStringLiteral("\\product\\xjpg\\P1.jpg"))));
    EXPECT_TRUE(QFile::exists(ProgramPath(QStringLiteral("\\updatefiles\\product\\maps\\P1.jpg"))));
    // Removes the obstruction so that the next step starts clean.
    QDir(ProgramPath(QStringLiteral("\\updatefiles\\product\\xjpg\\P1.jpg"))).removeRecursively();

    // Yes clears what was staged before; nothing selected stops after that.
    form.ListView1->clearSelection();
    prompts.records.clear();
    prompts.answers.push_back(Answer::Yes);
    // Yes with nothing selected shows only the question. It removes the earlier staged files and
    // the staged database but keeps the product folder itself.
    form.N2Click();
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("是否要清空原先更新中所有产品文件?")});
    EXPECT_FALSE(QFile::exists(ProgramPath(QStringLiteral("\\updatefiles\\product\\jpg\\old.jpg"))));
    EXPECT_FALSE(QFile::exists(ProgramPath(QStringLiteral("\\updatefiles\\db\\product.cdb"))));
    EXPECT_TRUE(QDir(ProgramPath(QStringLiteral("\\updatefiles\\product"))).exists());
}

// A product whose merchant row has gone is not found by the detail query:
// the panel shows nothing of the product chosen before, so no pick takes it.
TEST_F(ProductListTest, AProductTheDetailQueryDoesNotFindEmptiesThePanel)
{
    ScriptedPrompts prompts;
    AddPart(1, QStringLiteral("P1"), 12);
    AddPart(2, QStringLiteral("P2"), 12);
    // Merchant 99 does not exist, so the detail query finds nothing for P2.
    module->RunSqlCommand(QStringLiteral("update TableParts set SalesID=99 where PartsID=2"));
    WritePicture(ProgramPath(QStringLiteral("\\product\\jpg\\P1.jpg")), 64, 48, qRgb(9, 9, 9));
    TFormSelParts form;
    form.SelMode = 2;
    form.FormShow();
    form.TreeViewParts->setCurrentItem(FindItem(form.TreeViewParts, QStringLiteral("抛光砖")));
    ASSERT_EQ(form.ListView1->count(), 2);
    form.ListView1->clearSelection();
    // Item 1 is P1, which has a photo, so the panel and picture are filled before P2 is chosen.
    form.ListView1->setCurrentItem(form.ListView1->item(1));
    ASSERT_EQ(form.EditPartsNumber->text(), QStringLiteral("P1"));
    ASSERT_FALSE(form.ImagePartsPicture.isNull());

    form.ListView1->clearSelection();
    form.ListView1->setCurrentItem(form.ListView1->item(0));
    EXPECT_EQ(form.CurPartsID, QStringLiteral("2"));
    EXPECT_EQ(form.EditPartsNumber->text(), QString());
    EXPECT_EQ(form.EditPartsName->text(), QString());
    EXPECT_EQ(form.EditPartsSpecs->text(), QString());
    // The price shows "0.00" rather than keeping P1's 12.50, and the picture is cleared, so
    // nothing of P1 can be picked.
    EXPECT_EQ(form.EditPartsPrice->text(), QStringLiteral("0.00"));
    EXPECT_TRUE(form.ImagePartsPicture.isNull());

    form.setResult(0);
    form.BitBtnSelectClick();
    EXPECT_EQ(form.result(), 0);
    EXPECT_EQ(Messages(prompts), QStringList{QStringLiteral("请选择产品。")});
}

// The current item may be one the user has just taken out of a multiple
// selection: the pick and the update act on the selected product the panel shows.
TEST_F(ProductListTest, PickAndUpdateTakeTheSelectedProductThePanelShows)
{
    ScriptedPrompts prompts;
    AddPart(1, QStringLiteral("P1"), 12);
    AddPart(2, QStringLiteral("P2"), 12);
    WritePicture(ProgramPath(QStringLiteral("\\product\\jpg\\P1.jpg")), 64, 48, qRgb(9, 9, 9));
    TFormSelParts form;
    form.SelMode = 2;
    form.FormShow();
    form.TreeViewParts->setCurrentItem(FindItem(form.TreeViewParts, QStringLiteral("抛光砖")));
    form.ListView1->clearSelection();
    form.ListView1->setCurrentItem(form.ListView1->item(0));  // P2
    form.ListView1->item(1)->setSelected(true);               // P1
    // P2 stays the current item but is no longer selected. The panel shows P1, the selected
    // product.
    form.ListView1->item(0)->setSelected(false);              // P2 stays current, unselected
    ASSERT_EQ(form.EditPartsNumber->text(), QStringLiteral("P1"));

    form.setResult(0);
    form.BitBtnSelectClick();
    EXPECT_EQ(Messages(prompts), QStringList());
    // The pick succeeds without a message and takes P1.
    EXPECT_EQ(form.result(), 1);

    form.SelMode = 0;
    form.EditPartsName->setText(QStringLiteral("新名"));
    // With SelMode 0 the update renames P1 alone: only item 1's text changes, and P2 keeps its own
    // name.
    form.ButtonUpdateClick();
    EXPECT_EQ(Messages(prompts), QStringList{QStringLiteral("P1更新成功！")});
    EXPECT_EQ(form.ListView1->item(1)->text(), QStringLiteral("新名"));
    EXPECT_EQ(form.ListView1->item(0)->text(), QStringLiteral("name P2"));
}

TEST_F(ProductListTest, DetailsAreEditedAndThePhotoPreviewed)
{
    ScriptedPrompts prompts;
    // A number containing a quote must pass through file names and SQL unharmed. The update's
    // message names it as "it's".
    AddPart(1, QStringLiteral("it's"), 12);
    WritePicture(ProgramPath(QStringLiteral("\\product\\jpg\\it's.jpg")), 64, 48, qRgb(9, 9, 9));
    TFormHxImage preview;
    // The photo preview is reached through the global FormHxImage. It points at this stack object
    // and is reset at the end.
    FormHxImage = &preview;
    TFormSelParts form;
    form.FormShow();
    form.TreeViewParts->setCurrentItem(FindItem(form.TreeViewParts, QStringLiteral("抛光砖")));
    ASSERT_EQ(form.EditPartsNumber->text(), QStringLiteral("it's"));

    QSize shown;
    // Stands in for the preview's modal run. It records the size of the picture it was given and
    // accepts.
    prompts.modals.push_back([&](QDialog &dialog) {
        shown = static_cast<TFormHxImage &>(dialog).Picture().size();
        return 1;
    });
    form.ImagePartsDblClick();
    EXPECT_EQ(shown, QSize(64, 48));
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("产品照片"));

    form.EditPartsName->setText(QStringLiteral("新名"));
    form.EditPartsSpecs->setText(QStringLiteral("800*800"));
    form.ComboBoxMatType->setCurrentIndex(0);
    form.ButtonUpdateClick();
    EXPECT_EQ(Messages(prompts), QStringList{QStringLiteral("it's更新成功！")});
    EXPECT_EQ(Column(QStringLiteral("select * from TableParts"), "PartsName"), QStringList{"新名"});
    EXPECT_EQ(Column(QStringLiteral("select * from TableParts"), "PartsSpecs"), QStringList{"800*800"});
    // Material index 0 stores MatTypeID 1, and the list item takes the new name.
    EXPECT_EQ(Column(QStringLiteral("select * from TableParts"), "MatTypeID"), QStringList{"1"});
    EXPECT_EQ(form.ListView1->item(0)->text(), QStringLiteral("新名"));
    FormHxImage = nullptr;
}

// A thumbnail made over an older one on a disk that fills up part way: the
// maker says it failed and the older thumbnail stays.
TEST(ProductThumbnail, AFullDiskKeepsTheOlderThumbnail)
{
    QTemporaryDir sources;
    const auto source = [&](int size) { return sources.filePath(QStringLiteral("%1.jpg").arg(size)); };
    for (const int size : {kBufferedSize, kUnbufferedSize}) ASSERT_TRUE(SaveJpeg(PictureOfJpegSize(size), source(size)));
    ExpectFailedSavesKeepTheOlderFile({
        {"product thumbnail", QStringLiteral("1-2-3.jpg"),
         [&](const QString &path, int size) {
             // The requested width equals the picture's own width, so the thumbnail is as large as
             // the source and the write itself is what the full disk stops.
             return QString::number(MakeJpegThumbnail(source(size), path, PictureOfJpegSize(size).width()));
         },
         QStringLiteral("0")},
    });
}

}  // namespace
}  // namespace tav::testing
