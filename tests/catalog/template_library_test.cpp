// The template library browser, deleting and staging templates, and saving
// a scene as a template.
#include "template_fixture.h"

#include "catalog/form_sample.h"
#include "catalog/form_temple.h"
#include "catalog/main_window_hint.h"
#include "catalog/web_service.h"
#include "scene/bitmap_ops.h"
#include "support/mouse_on_controls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tav::testing {
namespace {

// Records every hint text the form sets, in order, in place of showing it.
class RecordedHint : public MainWindowHint {
public:
    void SetHintText(const QString &text) override { texts << text; }
    QStringList texts;
};

// Builds a template browser over the template fixture, with the hint recorder and a web-page
// opener that records each URL, so tests can check what the form would show or open.
class SampleBrowserTest : public TemplateTest {
protected:
    void SetUp() override
    {
        TemplateTest::SetUp();
        form = std::make_unique<TFormSample>();
        form->MainHint = &hint;
        form->OpenWebPage = [this](const QString &url) { opened << url; };
    }
    void TearDown() override
    {
        // The form goes first, before the base TearDown clears FormSuperLogin and the catalogue it
        // uses.
        form.reset();
        TemplateTest::TearDown();
    }
    // Slot button texts in slot order; a slot with no template gives empty text.
    QStringList Captions() const
    {
        QStringList captions;
        for (QPushButton *button : form->SlotButtons) captions << button->text();
        return captions;
    }
    // Counts the slot buttons that are enabled.
    int EnabledSlots() const
    {
        int n = 0;
        for (QPushButton *button : form->SlotButtons) n += button->isEnabled() ? 1 : 0;
        return n;
    }

    std::unique_ptr<TFormSample> form;
    RecordedHint hint;
    QStringList opened;
};

TEST_F(SampleBrowserTest, ThirteenTemplatesPageAsSixSixAndOne)
{
    // Thirteen type-2 templates of style 1, plus one of style 2 in room type 2.
    for (int id = 1; id <= 13; ++id) AddTemplate(id, QStringLiteral("模板%1").arg(id));
    AddTemplate(20, QStringLiteral("欧式"), 2, 2);
    // A row of SampleType 1 is not a template and must not appear on any page.
    Run("insert into TableSample (SampleID, SampleName, SampleType, RoomTypeID, StyleID) values (30, '其他', 1, 1, 1)");
    // The filter items carry their ids as string data, found here with findData.
    form->ComboBoxStyle->setCurrentIndex(form->ComboBoxStyle->findData(QStringLiteral("1")));
    form->LoadSamplePage(1);
    EXPECT_EQ(form->LabelPage->text(), QStringLiteral("当前页:1/3"));
    // Newest first: the highest id leads page 1, and page 2 starts at id 7 (13 minus 6).
    EXPECT_EQ(Captions().first(), QStringLiteral("模板13"));  // newest first
    EXPECT_EQ(EnabledSlots(), 6);
    form->SButtonPageDownClick();
    EXPECT_EQ(Captions().first(), QStringLiteral("模板7"));
    form->SButtonPageDownClick();
    EXPECT_EQ(form->LabelPage->text(), QStringLiteral("当前页:3/3"));
    // Page 3 holds only id 1, with the other five slots empty.
    EXPECT_EQ(Captions(), (QStringList{QStringLiteral("模板1"), "", "", "", "", ""}));
    EXPECT_EQ(EnabledSlots(), 1);
    EXPECT_EQ(form->PageNo, 3);

    // Beyond the last page nothing changes.
    form->SButtonPageDownClick();
    form->EditJump->setText(QStringLiteral("9"));
    form->EditJumpEnter();
    form->EditJump->setText(QStringLiteral("99999999999"));
    // Neither page 9 nor a number too large for an int moves past page 3.
    form->EditJumpEnter();
    EXPECT_EQ(form->LabelPage->text(), QStringLiteral("当前页:3/3"));
    EXPECT_EQ(EnabledSlots(), 1);
    form->EditJump->setText(QStringLiteral("2"));
    form->EditJumpEnter();
    EXPECT_EQ(form->PageNo, 2);
    form->SButtonPageUpClick();
    form->SButtonPageUpClick();
    // Two page-ups from page 2 stop at page 1.
    EXPECT_EQ(form->PageNo, 1);

    // A filter that matches nothing empties the slots and keeps the label.
    form->ComboBoxSales->setCurrentIndex(form->ComboBoxSales->findData(QStringLiteral("2")));
    // Style 1 with room type 2 matches nothing; the slots empty but the label keeps 1/3.
    EXPECT_EQ(EnabledSlots(), 0);
    EXPECT_EQ(form->LabelPage->text(), QStringLiteral("当前页:1/3"));
    // With every style and room type 2 still chosen, only the style-2 template matches, so there
    // is one page.
    form->ComboBoxStyle->setCurrentIndex(0);  // every style, room type 2
    EXPECT_EQ(Captions().first(), QStringLiteral("欧式"));
    EXPECT_EQ(form->LabelPage->text(), QStringLiteral("当前页:1/1"));
    EXPECT_FALSE(form->FilterChanged);
}

TEST_F(SampleBrowserTest, TheFiltersListEveryStyleAndRoomTypeAfterAnAllItem)
{
    // The three fixture styles follow the all item at index 0.
    EXPECT_EQ(form->ComboBoxStyle->count(), 4);
    EXPECT_EQ(form->ComboBoxStyle->itemText(0), QStringLiteral("--所有风格--"));
    EXPECT_EQ(form->ComboBoxSales->itemText(0), QStringLiteral("--所有类型--"));
    // Room types follow in id order, so index 2 holds the second one.
    EXPECT_EQ(form->ComboBoxSales->itemText(2), QStringLiteral("卧室"));
}

// The wheel over a filter while the page box has the focus changes neither
// the filter nor the templates shown; with the focus on the filter, a notch
// chooses the next entry and the page shows what it lets through at once.
TEST_F(SampleBrowserTest, TheWheelOverAFilterWithoutTheFocusLeavesIt)
{
    AddTemplate(1, QStringLiteral("现代客厅"), 1, 1);
    AddTemplate(2, QStringLiteral("欧式卧室"), 2, 2);
    form->show();
    form->activateWindow();
    // The wheel needs a really active window; the test stops if it never becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const QStringList both = Captions();
    // Newest first: id 2 before id 1.
    ASSERT_EQ(both.mid(0, 2), (QStringList{QStringLiteral("欧式卧室"), QStringLiteral("现代客厅")}));
    for (QComboBox *filter : {form->ComboBoxStyle, form->ComboBoxSales}) {
        SCOPED_TRACE(filter->objectName().toStdString());
        ASSERT_EQ(filter->currentIndex(), 0);
        form->EditJump->setFocus();
        // One notch down over the filter while the page box keeps the focus.
        TurnWheelAt(filter, filter->rect().center(), -1);
        EXPECT_TRUE(form->EditJump->hasFocus());
        EXPECT_EQ(filter->currentIndex(), 0);
        EXPECT_EQ(Captions(), both);

        filter->setFocus();
        TurnWheelAt(filter, filter->rect().center(), -1);
        EXPECT_EQ(filter->currentIndex(), 1);
        // With the focus, the notch picks index 1, style 1 or room type 1, which only id 1
        // matches, so it alone is shown.
        EXPECT_EQ(Captions().mid(0, 2), (QStringList{QStringLiteral("现代客厅"), QString()}));
        // Reset so the next filter starts from the all item.
        filter->setCurrentIndex(0);
    }
}

TEST_F(SampleBrowserTest, ThePageBoxTakesTheDigitsOneToNineWhetherTypedOrPasted)
{
    // Only the digits 1 to 9 are kept when typed: 10a2 leaves 12.
    Type(form->EditJump, QStringLiteral("10a2"));
    EXPECT_EQ(form->EditJump->text(), QStringLiteral("12"));
    // Text inserted by code goes through the same filter: 3x0-4 adds 3 and 4.
    form->EditJump->insert(QStringLiteral("3x0-4"));
    EXPECT_EQ(form->EditJump->text(), QStringLiteral("1234"));

    ScriptedPrompts prompts;
    form->EditJump->clear();
    // Enter on an empty box shows one prompt instead of jumping.
    form->EditJumpEnter();
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("请输入要跳转到的页面")});
}

TEST_F(SampleBrowserTest, ASlotOpensTheDocumentOfItsCodeElseItsId)
{
    // Templates with code 12, with no code (files under id 4), with no files at all, and with the
    // code ../x.
    AddTemplate(3, QStringLiteral("有代码"), 1, 1, 12);
    AddTemplate(4, QStringLiteral("无代码"));
    AddTemplate(5, QStringLiteral("无文件"), 1, 1, QVariant(), false, false);
    AddTemplate(6, QStringLiteral("坏代码"), 1, 1, QStringLiteral("../x"));
    form->FormShow();
    // Newest first: ids 6, 5, 4, 3.
    ASSERT_EQ(Captions().mid(0, 4), (QStringList{QStringLiteral("坏代码"), QStringLiteral("无文件"),
                                                 QStringLiteral("无代码"), QStringLiteral("有代码")}));
    ScriptedPrompts prompts;
    for (int slot : {0, 1}) {
        form->ChooseTemplate(slot);
        EXPECT_EQ(form->result(), 0);
    }
    // The ../x code's document was written through the ../ into temple/x.tav, yet that slot is
    // reported missing like the one with no file, and both leave result 0 and set no hint.
    EXPECT_EQ(prompts.Texts(), (QStringList{kTemplateMissing, kTemplateMissing}));
    EXPECT_TRUE(hint.texts.isEmpty());

    form->ChooseTemplate(2);
    EXPECT_EQ(form->result(), 1);
    EXPECT_EQ(form->TemplatePath, Path("temple/local/4.tav"));
    // Result reset so the next choice is seen to set it again.
    form->setResult(0);
    form->ChooseTemplate(3);
    EXPECT_EQ(form->result(), 1);
    EXPECT_EQ(form->TemplatePath, Path("temple/local/12.tav"));
    // Each successful choice sets the sample hint once.
    EXPECT_EQ(hint.texts, (QStringList{kSampleHint, kSampleHint}));
}

TEST_F(SampleBrowserTest, ThumbnailsComeFromTheRowElseTheFileAndAnEmptyOneOpensTheWebPage)
{
    AddTemplate(1, QStringLiteral("文件"));
    AddTemplate(2, QStringLiteral("无图"), 1, 1, QVariant(), true, false);
    AddTemplate(3, QStringLiteral("行内"), 1, 1, QVariant(), true, false, EncodeJpeg(Picture(20, 10, Qt::red)));
    form->FormShow();
    // Slot 0 is id 3: the picture stored in its row (20x10) is used.
    EXPECT_EQ(form->SlotImages[0]->Picture().size(), QSize(20, 10));
    // Id 2 has no row picture and no file, so its image is null.
    EXPECT_TRUE(form->SlotImages[1]->Picture().isNull());
    // Id 1 has no row picture, so its 40x30 thumbnail file is loaded.
    EXPECT_EQ(form->SlotImages[2]->Picture().size(), QSize(40, 30));

    form->SlotImageClick(1);
    form->SlotImageClick(5);
    // Clicking slot 1, whose picture is empty, and slot 5, which holds nothing, both open the same
    // web page and leave the dialog result at 0.
    EXPECT_EQ(opened, QStringList(2, WebServicePage(QStringLiteral("/software/tavline/"))));
    EXPECT_EQ(form->result(), 0);
    form->SlotImageClick(2);
    EXPECT_EQ(form->result(), 1);
    // Slot 2 holds id 1, which has a picture, so clicking it chooses its document.
    EXPECT_EQ(form->TemplatePath, Path("temple/local/1.tav"));
}

TEST_F(SampleBrowserTest, TheNextShowingReloadsOnlyWhenAsked)
{
    AddTemplate(1, QStringLiteral("一"));
    form->FormShow();
    AddTemplate(2, QStringLiteral("二"));
    // A second showing does not re-read, so the new id 2 is not listed.
    form->FormShow();
    EXPECT_EQ(Captions().first(), QStringLiteral("一"));
    form->ReloadPending = true;
    form->FormShow();
    EXPECT_EQ(Captions().first(), QStringLiteral("二"));
    // ReloadPending forces the re-read and is cleared by it.
    EXPECT_FALSE(form->ReloadPending);
}

TEST_F(SampleBrowserTest, DeletingATemplateWithACodeTouchesItsOwnFilesOnly)
{
    AddTemplate(5, QStringLiteral("甲"), 1, 1, 12);
    // Id 7 has code 5, so the files named 5 belong to id 7, not to id 5, whose files are named 12.
    AddTemplate(7, QStringLiteral("乙"), 1, 1, 5);
    AddTemplate(8, QStringLiteral("丙"));
    form->FormShow();
    // Newest first is 8, 7, 5, so slot 2 is id 5.
    form->SlotImageRightClick(2);  // 甲
    EXPECT_EQ(form->MenuTemplatePath, Path("temple/local/12.tav"));
    ScriptedPrompts prompts;
    prompts.answers = {Answer::Yes};
    form->DeleteTempleClick();
    EXPECT_FALSE(Exists("temple/local/12.tav"));
    EXPECT_FALSE(Exists("temple/TempData/12.jpg"));
    for (const char *kept : {"temple/local/5.tav", "temple/TempData/5.jpg", "temple/local/8.tav"})
        EXPECT_TRUE(Exists(kept)) << kept;
    // Only id 5's row goes, and the list is read again.
    EXPECT_EQ(Column("select SampleID from TableSample order by SampleID", "SampleID"), (QStringList{"7", "8"}));
    EXPECT_EQ(Captions().mid(0, 3), (QStringList{QStringLiteral("丙"), QStringLiteral("乙"), ""}));
    // Only the confirmation was shown.
    EXPECT_EQ(prompts.records.size(), 1u);  // the superuser is not asked again
}

TEST_F(SampleBrowserTest, DeleteAsksTheSuperuserAndTheQuestion)
{
    AddTemplate(1, QStringLiteral("一"));
    form->FormShow();
    // With one template, slot 3 is empty.
    form->SlotImageRightClick(3);  // an empty slot names nothing
    EXPECT_TRUE(form->MenuTemplatePath.isEmpty());
    ScriptedPrompts prompts;
    form->DeleteTempleClick();
    // With nothing named, delete asks nothing.
    EXPECT_TRUE(prompts.records.empty());

    // With power "0", delete first opens the superuser login as a modal dialog.
    LoginRights().power = QStringLiteral("0");
    form->SlotImageRightClick(0);
    superLogin.EditUserName->setText(QStringLiteral("left"));
    // A login answer of 2 stops the delete and clears the login's user-name box.
    prompts.modals = {[](QDialog &) { return 2; }};
    form->DeleteTempleClick();
    EXPECT_TRUE(superLogin.EditUserName->text().isEmpty());
    prompts.modals = {[](QDialog &) { return 1; }};
    prompts.answers = {Answer::No};
    // The login answers 1 but the question gets No, so the row and its file stay.
    form->DeleteTempleClick();
    EXPECT_EQ(Count(QStringLiteral("TableSample")), 1);
    EXPECT_TRUE(Exists("temple/local/1.tav"));
}

TEST_F(SampleBrowserTest, DeletingTheOnlyTemplateOfTheLastPageShowsThePageBefore)
{
    // Seven templates: page 2 holds only id 1.
    for (int id = 1; id <= 7; ++id) AddTemplate(id, QStringLiteral("模板%1").arg(id));
    form->FormShow();
    form->SButtonPageDownClick();
    ASSERT_EQ(form->LabelPage->text(), QStringLiteral("当前页:2/2"));
    form->SlotImageRightClick(0);
    ScriptedPrompts prompts;
    prompts.answers = {Answer::Yes};
    form->DeleteTempleClick();
    // Deleting it leaves six, shown as page 1 of 1 with every slot filled.
    EXPECT_EQ(form->LabelPage->text(), QStringLiteral("当前页:1/1"));
    EXPECT_EQ(EnabledSlots(), 6);
}

class DeskSampleBrowserTest : public SampleBrowserTest {
protected:
    void SetUp() override
    {
        SampleBrowserTest::SetUp();
        TFormSample::Options options;
        options.framed = false;
        options.staging = false;
        options.deleteAsksLoginEveryTime = true;
        options.deleteShowsFirstPage = true;
        // Replaces the form the base SetUp built with one made from these options.
        form = std::make_unique<TFormSample>(options);
    }
};

TEST_F(DeskSampleBrowserTest, DeleteAsksTheSuperuserEveryTimeAndShowsPageOne)
{
    // Fourteen templates make pages of 6, 6 and 2.
    for (int id = 1; id <= 14; ++id) AddTemplate(id, QStringLiteral("模板%1").arg(id));
    form->FormShow();
    form->SButtonPageDownClick();
    form->SButtonPageDownClick();
    // Page 3 holds ids 2 and 1, so slot 1 is id 1.
    form->SlotImageRightClick(1);
    ScriptedPrompts prompts;
    prompts.modals = {[](QDialog &) { return 1; }};
    prompts.answers = {Answer::Yes};
    form->DeleteTempleClick();
    // The login modal comes first even though the rights were not lowered.
    EXPECT_EQ(prompts.records.front().kind, QStringLiteral("modal"));
    EXPECT_EQ(form->LabelPage->text(), QStringLiteral("当前页:1/3"));
    // Thirteen rows are left and page 1 of 3 is shown, not the page the delete was made on.
    EXPECT_EQ(Count(QStringLiteral("TableSample")), 13);
    // With staging off, the staging menu item N1 is never created.
    EXPECT_EQ(form->N1, nullptr);
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
}

class StageTemplateTest : public SampleBrowserTest {};

TEST_F(StageTemplateTest, StagingCopiesTheDatabaseAndTheTemplatesOwnFiles)
{
    AddTemplate(5, QStringLiteral("甲"), 1, 1, 12);
    AddTemplate(7, QStringLiteral("乙"), 1, 1, 5);
    Write("updatefiles/old.txt", "old");
    form->FormShow();
    // Newest first is 7, 5, so slot 1 is id 5 with code 12.
    form->SlotImageRightClick(1);  // 甲
    ScriptedPrompts prompts;
    prompts.answers = {Answer::Yes};
    form->N1Click();
    // Yes to clearing the update folder, then a message with the count of one template.
    EXPECT_EQ(prompts.Texts(),
              (QStringList{QStringLiteral("是否要清空原先更新中所有模板文件?"), QStringLiteral("添加1个模板到更新。")}));
    EXPECT_EQ(Read("updatefiles/temple/local/12.tav"), QByteArray("doc 12"));
    EXPECT_TRUE(Exists("updatefiles/temple/TempData/12.jpg"));
    // Id 7's files named 5 are not copied.
    EXPECT_FALSE(Exists("updatefiles/temple/local/5.tav"));
    EXPECT_TRUE(Exists("updatefiles/db/product.cdb"));
    // Clearing removed the file that was in the update folder before.
    EXPECT_FALSE(Exists("updatefiles/old.txt"));
}

TEST_F(StageTemplateTest, AFailedCopyIsReportedInsteadOfTheCount)
{
    AddTemplate(5, QStringLiteral("无文件"), 1, 1, QVariant(), false, false);
    form->FormShow();
    form->SlotImageRightClick(0);
    ScriptedPrompts prompts;
    // No to clearing; the template has no files, so the copy fails and its message replaces the
    // count.
    prompts.answers = {Answer::No};
    form->N1Click();
    ASSERT_EQ(prompts.Texts().size(), 2);
    EXPECT_TRUE(prompts.Texts().last().startsWith(QStringLiteral("无法复制模板文件到更新文件夹")));
    // The database is copied even though the template's files are not.
    EXPECT_TRUE(Exists("updatefiles/db/product.cdb"));

    // A user without catalogue rights is refused after the login.
    LoginRights().power = QStringLiteral("5");
    prompts.modals = {[](QDialog &) { return 1; }};
    form->N1Click();
    // A login accepted with power "5" still ends in the refusal message.
    EXPECT_EQ(prompts.Texts().last(), QStringLiteral("对不起，你没有添加更新的权限!"));
}

class SaveTemplateTest : public TemplateTest {
protected:
    // Saves the picture as a template named 新模板 in room type 2 and style 3, with a document writer
    // that records each path and writes three bytes, or fails when documentWritten is false;
    // returns the new id as text, empty when the save fails.
    QString Save(const QImage &picture, bool documentWritten = true)
    {
        return SaveSceneAsTemplate(*module, {QStringLiteral("新模板"), 2, 3}, picture, ThumbnailShape::KeepProportions,
                                   [&](const QString &path) {
                                       documents << path;
                                       QFile file(path);
                                       return documentWritten && file.open(QIODevice::WriteOnly) && file.write("tav") == 3;
                                   });
    }
    QStringList documents;
};

TEST_F(SaveTemplateTest, ThumbnailHeightTruncatesTheSinglePrecisionQuotient)
{
    struct Case {
        int width, height, thumbnail;
    };
    // The expected heights match height over width in single precision, times 200, truncated:
    // 800x600 gives 150, 1024x683 gives 133.4 cut to 133, and 100x35 gives 69 because 0.35 in
    // single precision lies just below it.
    for (const Case c : {Case{800, 600, 150}, Case{1024, 683, 133}, Case{100, 35, 69}, Case{600, 800, 266}})
        EXPECT_EQ(ThumbnailHeight(c.width, c.height), c.thumbnail) << c.width << "x" << c.height;
    // Stretch200x150 ignores the proportions.
    EXPECT_EQ(TemplateThumbnail(Picture(1024, 768, Qt::red), ThumbnailShape::Stretch200x150).size(), QSize(200, 150));
    // The design program's thumbnail is the unsmoothed stretch, pixel for pixel.
    QImage stripes(333, 251, QImage::Format_RGB32);
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x) stripes.setPixel(x, y, qRgb(x * 7 % 256, y * 3 % 256, (x ^ y) % 256));
    const QImage thumbnail = TemplateThumbnail(stripes, ThumbnailShape::Stretch200x150);
    const QImage stretched = StretchToBitmap(stripes, 200, 150);
    ASSERT_EQ(thumbnail.size(), stretched.size());
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(thumbnail.pixel(x, y) & 0xFFFFFF, stretched.pixel(x, y) & 0xFFFFFF) << x << "," << y;
}

TEST_F(SaveTemplateTest, ASaveWritesTheRowTheDocumentAndTheThumbnail)
{
    const QString first = Save(Picture(800, 600, Qt::green));
    // 1024x683 keeps its proportions as a 200x133 thumbnail.
    const QString second = Save(Picture(1024, 683, Qt::green));
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_EQ(documents, (QStringList{Path("temple/local/" + first + ".tav"), Path("temple/local/" + second + ".tav")}));
    EXPECT_EQ(LoadPicture(Path("temple/TempData/" + first + ".jpg")).size(), QSize(200, 150));
    EXPECT_EQ(LoadPicture(Path("temple/TempData/" + second + ".jpg")).size(), QSize(200, 133));
    EXPECT_EQ(Column("select * from TableSample where SampleID=" + first, "SampleName"), QStringList{"新模板"});
    EXPECT_EQ(Column("select * from TableSample where SampleID=" + first, "SampleType"), QStringList{"2"});
    EXPECT_EQ(Column("select * from TableSample where SampleID=" + first, "RoomTypeID"), QStringList{"2"});
    EXPECT_EQ(Column("select * from TableSample where SampleID=" + first, "StyleID"), QStringList{"3"});
    // A new template's SampleCode is empty.
    EXPECT_EQ(Column("select SampleCode from TableSample where SampleID=" + first, "SampleCode"), QStringList{""});

    // The id of a deleted template is not handed out again.
    module->RunSqlCommand(QStringLiteral("delete from TableSample where SampleID=?"), {second});
    // Ids are not reused: after the highest id is deleted, the next save gets a larger one.
    EXPECT_GT(Save(Picture(800, 600, Qt::green)).toInt(), second.toInt());
}

// A template that came with a SampleCode equal to the next id keeps its
// files: the new template is named by a free code that opening follows, and
// deleting it leaves the other whole.
TEST_F(SaveTemplateTest, ANewTemplateNeverTakesTheFilesOfAnother)
{
    // Id 1 with code 2: its files are named 2, the id the next save will get.
    AddTemplate(1, QStringLiteral("带代码"), 1, 1, 2);
    const QByteArray document = Read("temple/local/2.tav"), thumbnail = Read("temple/TempData/2.jpg");
    ASSERT_FALSE(thumbnail.isEmpty());
    const QString id = Save(Picture(800, 600, Qt::green));
    // The new row still gets id 2.
    ASSERT_EQ(id, QStringLiteral("2"));
    EXPECT_EQ(Read("temple/local/2.tav"), document);
    EXPECT_EQ(Read("temple/TempData/2.jpg"), thumbnail);
    const QString own = TemplateDocumentOf(*module, id);
    // Its files take stem 3, the first one free, and opening follows the row there.
    EXPECT_EQ(own, Path("temple/local/3.tav"));
    EXPECT_EQ(documents, QStringList{own});
    EXPECT_EQ(Read("temple/local/3.tav"), QByteArray("tav"));
    EXPECT_EQ(LoadPicture(Path("temple/TempData/3.jpg")).size(), QSize(200, 150));
    // The first page lists the new template first with its 200x150 thumbnail.
    EXPECT_EQ(ReadSamplePage(*module, {}, 1).entries.front().thumbnail.size(), QSize(200, 150));

    DeleteTemplate(*module, id);
    EXPECT_FALSE(Exists("temple/local/3.tav"));
    EXPECT_FALSE(Exists("temple/TempData/3.jpg"));
    EXPECT_EQ(Read("temple/local/2.tav"), document);
    EXPECT_EQ(Read("temple/TempData/2.jpg"), thumbnail);
    // Deleting id 2 removed only stem 3's files; id 1 still opens its own files named 2.
    EXPECT_EQ(TemplateDocumentOf(*module, QStringLiteral("1")), Path("temple/local/2.tav"));

    // Files left on disk under the next ids count as taken too.
    Write("temple/TempData/3.jpg", "kept");
    Write("temple/local/4.tav", "kept");
    const QString next = Save(Picture(800, 600, Qt::green));
    EXPECT_EQ(next, QStringLiteral("3"));
    // Stem 3 is taken by a thumbnail and stem 4 by a document, so the new id 3 is filed under 5.
    EXPECT_EQ(TemplateDocumentOf(*module, next), Path("temple/local/5.tav"));
    EXPECT_EQ(Read("temple/TempData/3.jpg"), QByteArray("kept"));
    EXPECT_EQ(Read("temple/local/4.tav"), QByteArray("kept"));
}

TEST_F(SaveTemplateTest, AFailedWriteLeavesNoRowAndNoFile)
{
    ScriptedPrompts prompts;
    // The document writer fails, so no row is added and no thumbnail is left.
    EXPECT_TRUE(Save(Picture(800, 600, Qt::green), false).isEmpty());
    EXPECT_EQ(Count(QStringLiteral("TableSample")), 0);
    EXPECT_TRUE(QDir(Path("temple/TempData")).isEmpty());

    // Without the TempData folder the thumbnail write fails.
    ASSERT_TRUE(QDir(Path("temple/TempData")).removeRecursively());
    EXPECT_TRUE(Save(Picture(800, 600, Qt::green)).isEmpty());
    EXPECT_EQ(Count(QStringLiteral("TableSample")), 0);
    // The document list still holds only the path from the first save.
    EXPECT_EQ(documents.size(), 1);  // the document was not written after the thumbnail failed
    ASSERT_EQ(prompts.Texts().size(), 1);
    EXPECT_TRUE(prompts.Texts().first().startsWith(QStringLiteral("无法写入模板缩略图")));

    // A null picture is refused with kNoScenePicture.
    EXPECT_TRUE(Save(QImage()).isEmpty());
    EXPECT_EQ(prompts.Texts().last(), kNoScenePicture);
}

TEST_F(TemplateTest, TheTemplateDialogReturnsTheChosenIdsAndKeepsAnIdWhoseRowHasGone)
{
    TFormTemple temple;
    // The name box starts filled with the default name.
    EXPECT_EQ(temple.EditTempleName->text(), QStringLiteral("新模板"));
    temple.EditTempleName->clear();
    temple.BitBtnOkClick();
    // OK with an empty name still accepts, with room type and style ids 1.
    EXPECT_EQ(temple.result(), 1);
    EXPECT_EQ(temple.RoomTypeId, 1);
    EXPECT_EQ(temple.StyleId, 1);
    EXPECT_TRUE(temple.Choice().name.isEmpty());

    temple.ComboBoxStyle->setCurrentIndex(2);
    temple.ComboBoxStyleChange();
    // Index 2 is the third style, id 3.
    EXPECT_EQ(temple.StyleId, 3);
    Run("delete from TableRoomType where RTypeID=2");
    temple.ComboBoxSales->setCurrentIndex(1);
    temple.ComboBoxSalesChange();
    // Choosing index 1 after room type 2's row was deleted leaves RoomTypeId at 1.
    EXPECT_EQ(temple.RoomTypeId, 1);
    temple.BitBtnCloseClick();
    // Closing gives result 2.
    EXPECT_EQ(temple.result(), 2);
}

}  // namespace
}  // namespace tav::testing
