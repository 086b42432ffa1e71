// The design program's catalogue dialog and user login: the options tavdesk
// builds them with.
#include "catalogue_fixture.h"

#include "catalog/form_sel_parts.h"
#include "platform/errors.h"
#include "platform/registry.h"
#include "scene/registry_helpers.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace tav::testing {
namespace {

// Searches every level of the tree for an exact caption and returns the first match, or null when
// no node carries that caption.
QTreeWidgetItem *FindNode(QTreeWidget *tree, const QString &caption)
{
    const auto found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// The fixture's catalogue plus four products: two under subtype 10 and two under subtype 15. Each
// product's name is a fixed prefix followed by its number, so "M1" gets the name that the deletion
// test later finds by exact match.
class DeskCatalogueTest : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        // Every product gets the same specs and seller, so the tests below tell products apart
        // only by number, name and subtype.
        for (const auto &[id, number, subType] : {std::tuple{1, "M1", 10}, std::tuple{2, "M2", 10},
                                                   std::tuple{3, "S1", 15}, std::tuple{4, "S2", 15}})
            Run("insert into TableParts (PartsID, PartsNumber, PartsName, PartsSpecs, PSTypeID, SalesID, MatTypeID) "
                "values (?, ?, ?, '600*600', ?, 1, 1)",
                {id, number, QStringLiteral("产品") + number, subType});
    }
    // Creates the parent folders first, because QFile does not create missing directories when it
    // opens a file for writing. One byte is written so the file exists on disk; the ASSERT only
    // leaves this helper, not the calling test.
    void Touch(const QString &relative)
    {
        QDir().mkpath(QFileInfo(folder.filePath(relative)).absolutePath());
        QFile file(folder.filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    bool Exists(const QString &relative) { return QFileInfo::exists(folder.filePath(relative)); }
    // Selecting a node is what refreshes the product list, so tests pick categories through the
    // tree rather than by filling the list directly.
    void Choose(TFormSelParts &form, const QString &caption)
    {
        form.TreeViewParts->setCurrentItem(FindNode(form.TreeViewParts, caption));
    }
    // Materials listed without their pattern files report it; nothing here blocks.
    ScriptedPrompts quiet;
};

// A form built with the design-program options hides the subtype combo box and its label, and has
// no subtype-change menu entry. It also leaves no null action in the tree's popup menu. A
// default-built form keeps the combo box. In both picking modes, choosing the master category
// lists two products in the default form and none in the design-program form.
TEST_F(DeskCatalogueTest, NoKindBoxAndAMasterTypeEmptiesTheListInBothPickingModes)
{
    TFormSelParts desk(TFormSelParts::DesignProgramOptions());
    TFormSelParts forge;
    EXPECT_TRUE(desk.ComboBoxSubType->isHidden());
    EXPECT_TRUE(desk.Label8->isHidden());
    EXPECT_EQ(desk.NModStype, nullptr);
    EXPECT_FALSE(desk.PopupMenu2->actions().contains(nullptr));
    EXPECT_FALSE(forge.ComboBoxSubType->isHidden());

    // SelMode must be set before RebuildTree, because the tree's categories depend on the mode;
    // mode 1 uses one master caption and mode 2 another.
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        for (TFormSelParts *form : {&desk, &forge}) {
            form->SelMode = mode;
            form->RebuildTree();
        }
        const QString master = mode == 1 ? QStringLiteral("模型") : QStringLiteral("地面");
        Choose(forge, master);
        EXPECT_EQ(forge.ListView1->count(), 2);
        Choose(desk, master);
        EXPECT_EQ(desk.ListView1->count(), 0);
        // With the list empty, adding a subtype under the master stays enabled while deleting
        // stays disabled.
        EXPECT_TRUE(desk.NAddStype->isEnabled());
        EXPECT_FALSE(desk.NDelStype->isEnabled());
    }
}

// The design-program form's product menu holds only the delete entry, while the default form adds
// a second one after it; the lists are compared in menu order.
TEST_F(DeskCatalogueTest, TheProductListsMenuOffersOnlyDeletion)
{
    TFormSelParts desk(TFormSelParts::DesignProgramOptions());
    TFormSelParts forge;
    const auto texts = [](const QMenu *menu) {
        QStringList captions;
        for (const QAction *action : menu->actions()) captions << action->text();
        return captions;
    };
    EXPECT_EQ(texts(desk.PopupMenu1), QStringList{QStringLiteral("删除产品")});
    EXPECT_EQ(texts(forge.PopupMenu1), (QStringList{QStringLiteral("删除产品"), QStringLiteral("加入更新")}));
}

// Records, at every message, whether the picker's preview showed a picture
// beside the details of another product than the door's.
class PreviewAtMessages : public ScriptedPrompts {
public:
    // Keeps a reference to the form, so the form must outlive this object; the test declares each
    // form before its prompts.
    explicit PreviewAtMessages(const TFormSelParts &form) : form_(form) {}
    // Forwards to the base first so Messages() still records the text. At the moment of the
    // message it checks whether the number box shows some product other than D1 while a picture is
    // still loaded, which would mean the preview mixed two products.
    void Message(const QString &text, const QString &caption, Icon icon) override
    {
        ScriptedPrompts::Message(text, caption, icon);
        if (form_.EditPartsNumber->text() != QStringLiteral("D1") && !form_.ImagePartsPicture.isNull())
            stalePreview = true;
    }
    bool stalePreview = false;

private:
    const TFormSelParts &form_;
};

// The door D1 (subtype 16) has a real JPEG thumbnail. The two sofas have only model files, each
// holding a short header and 40 zero bytes, which the picker cannot load as a model.
TEST_F(DeskCatalogueTest, AModelFileThatIsNoModelFileIsListedWithoutAMessageAndAnEmptyPreview)
{
    Run("insert into TableParts (PartsID, PartsNumber, PartsName, PSTypeID, SalesID, MatTypeID) "
        "values (5, 'D1', '门D1', 16, 1, 1)");
    QDir().mkpath(folder.filePath(QStringLiteral("product/jpg")));
    QImage door(40, 80, QImage::Format_RGB32);
    door.fill(QColor(132, 86, 50));
    ASSERT_TRUE(door.save(folder.filePath(QStringLiteral("product/jpg/D1.jpg")), "JPG"));
    // The sofas' model files, without thumbnails, are template documents.
    for (const char *file : {"product/c2d/S1.c2d", "product/c2d/S2.c2d"}) {
        QDir().mkpath(QFileInfo(folder.filePath(file)).absolutePath());
        QFile c2d(folder.filePath(file));
        ASSERT_TRUE(c2d.open(QIODevice::WriteOnly));
        c2d.write(QByteArray("vat.") + QByteArray(40, '\0'));
    }

    TFormSelParts desk(TFormSelParts::DesignProgramOptions());
    TFormSelParts forge;
    // Both forms walk the same steps. A fresh PreviewAtMessages per form keeps stalePreview and
    // the recorded messages separate.
    for (TFormSelParts *form : {&desk, &forge}) {
        SCOPED_TRACE(form == &desk ? "tavdesk" : "tavforge");
        PreviewAtMessages prompts(*form);
        form->SelMode = 1;
        form->RebuildTree();
        // tavforge selects again the model picked last, where tavdesk takes
        // the first product: the first is taken here in both.
        const auto chooseFirst = [&](const QString &category) {
            Choose(*form, category);
            ASSERT_GT(form->ListView1->count(), 0);
            form->ListView1->setCurrentItem(form->ListView1->item(0));
            form->ListView1->item(0)->setSelected(true);
        };
        // The door is chosen first so that a picture is already showing. The sofa checks then
        // prove that the picture is cleared rather than never loaded.
        chooseFirst(QStringLiteral("门"));
        ASSERT_FALSE(form->ImagePartsPicture.isNull());
        chooseFirst(QStringLiteral("沙发"));
        ASSERT_EQ(form->ListView1->count(), 2);
        EXPECT_EQ(form->EditPartsNumber->text(), QStringLiteral("S2"));
        EXPECT_TRUE(form->ImagePartsPicture.isNull());
        // Both the stored image and the label's pixmap must be empty, so no leftover door picture
        // stays on screen.
        EXPECT_TRUE(form->ImageParts->pixmap().isNull());
        EXPECT_FALSE(prompts.stalePreview);
        // tavforge's picker says the file is bad; tavdesk's says nothing.
        const QStringList messages = Messages(prompts);
        // The design-program form must stay silent. The default form must show at least one
        // message, and every message must be the bad-format text.
        if (form == &desk)
            EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
        else
            EXPECT_TRUE(!messages.isEmpty() && messages.count(QStringLiteral("文件格式不正确")) == messages.size());
    }
}

// In mode 2, adding under the chosen category inserts the row directly, with no modal dialog and
// no message. The new row takes the default name, PartsSubType 2 for the mode, PMTypeID 1, the
// chosen node's id 10 as ParentID and an empty memo. The new node then becomes current under that
// category.
TEST_F(DeskCatalogueTest, ANewSubTypeIsAMaterialCategoryAddedWithoutADialog)
{
    ScriptedPrompts prompts;
    TFormSelParts form(TFormSelParts::DesignProgramOptions());
    form.SelMode = 2;
    form.RebuildTree();
    Choose(form, QStringLiteral("瓷砖"));
    form.NAddStypeClick();
    for (const auto &record : prompts.records) EXPECT_NE(record.kind, QStringLiteral("modal"));
    EXPECT_TRUE(Messages(prompts).isEmpty());
    // value(0) gives an empty string when no row matches, so the ASSERT below catches a missing
    // insert before the id is used in a query.
    const QString id = Column("select * from TablePartsSubType where PSTypeName='新次类'", "PSTypeID").value(0);
    ASSERT_FALSE(id.isEmpty());
    const QString row = "select * from TablePartsSubType where PSTypeID=" + id;
    EXPECT_EQ(Column(row, "PartsSubType"), QStringList{"2"});
    EXPECT_EQ(Column(row, "PMTypeID"), QStringList{"1"});
    EXPECT_EQ(Column(row, "ParentID"), QStringList{"10"});
    EXPECT_EQ(Column(row, "PSTypeMemo"), QStringList{""});
    ASSERT_TRUE(form.TreeViewParts->currentItem());
    EXPECT_EQ(form.TreeViewParts->currentItem()->text(0), QStringLiteral("新次类"));
    EXPECT_EQ(form.TreeViewParts->currentItem()->parent()->text(0), QStringLiteral("瓷砖"));

    // The rights test and the node come first, as in tavforge.
    form.TreeViewParts->setCurrentItem(nullptr);
    // With no current node, the click must only say to choose a node. Messages() still holds the
    // earlier calls, which were empty, so this equality also shows that exactly one message
    // appeared.
    form.NAddStypeClick();
    EXPECT_EQ(Messages(prompts), QStringList{"请选择节点"});
}

// CurPartsID follows the list's current row. Leaving the category and coming back resets the row
// to 0 and the id to the first product, not to the one picked before.
TEST_F(DeskCatalogueTest, ReturningToACategorySelectsItsFirstProduct)
{
    TFormSelParts form(TFormSelParts::DesignProgramOptions());
    form.SelMode = 1;
    form.RebuildTree();
    Choose(form, QStringLiteral("沙发"));
    ASSERT_EQ(form.ListView1->count(), 2);
    const QString first = form.CurPartsID;
    form.ListView1->setCurrentItem(form.ListView1->item(1));
    const QString picked = form.CurPartsID;
    ASSERT_NE(picked, first);
    Choose(form, QStringLiteral("门"));
    Choose(form, QStringLiteral("沙发"));
    EXPECT_EQ(form.ListView1->currentRow(), 0);
    EXPECT_EQ(form.CurPartsID, first);
}

// M1 gets a thumbnail in three picture folders, a pattern file (.h2d), a .c2d model and an .obj.
// M10.obj is there to show that removal matches the whole number, not a prefix.
TEST_F(DeskCatalogueTest, DeletingAProductTakesItsThreePicturesAndKeepsItsPatternAndModelFiles)
{
    for (const char *file : {"product/jpg/M1.jpg", "product/xjpg/M1.jpg", "product/maps/M1.jpg", "product/maps/M1.h2d",
                             "product/c2d/M1.c2d", "product/models/M1.obj", "product/models/M10.obj"})
        Touch(file);
    ScriptedPrompts prompts;
    // A single Yes answers the delete confirmation.
    prompts.answers = {Answer::Yes};
    TFormSelParts form(TFormSelParts::DesignProgramOptions());
    form.SelMode = 2;
    form.RebuildTree();
    Choose(form, QStringLiteral("瓷砖"));
    ASSERT_EQ(form.ListView1->count(), 2);
    // The selection is cleared first so only M1 is deleted; N1Click acts on the selected items.
    form.ListView1->clearSelection();
    form.ListView1->findItems(QStringLiteral("产品M1"), Qt::MatchExactly).value(0)->setSelected(true);
    form.N1Click();
    // Only M2 remains under subtype 10, and the list is refreshed to match.
    EXPECT_EQ(Column("select * from TableParts where PSTypeID=10", "PartsNumber"), QStringList{"M2"});
    for (const char *gone : {"product/jpg/M1.jpg", "product/xjpg/M1.jpg", "product/maps/M1.jpg",
                             "product/models/M1.obj"})
        EXPECT_FALSE(Exists(gone)) << gone;
    for (const char *kept : {"product/maps/M1.h2d", "product/c2d/M1.c2d", "product/models/M10.obj"})
        EXPECT_TRUE(Exists(kept)) << kept;
    EXPECT_EQ(form.ListView1->count(), 1);
}

class DeskLoginTest : public CatalogueTest {
protected:
    void SetUp() override
    {
        // Rights are cleared before each test so a successful login is visible as new rights.
        // open() shows the dialog without blocking, which lets the tests drive it, and finished
        // stores its result code.
        CatalogueTest::SetUp();
        LoginRights().power.clear();
        login = std::make_unique<TFormLogin>(TFormLogin::Options{true});
        result = 0;
        QObject::connect(login.get(), &QDialog::finished, [this](int r) { result = r; });
        login->open();
    }
    std::unique_ptr<TFormLogin> login;
    // Stays 0 until the dialog finishes; a successful login leaves 1.
    int result = 0;
};

TEST_F(DeskLoginTest, BothBoxesMustBeFilledBeforeAnyQuery)
{
    // The dialog has no close button, and the password box is the same widget under both names.
    // Its title and fixed size are checked as well.
    EXPECT_EQ(login->BitBtnClose, nullptr);
    EXPECT_EQ(login->EditPassWord, login->EditUserPW);
    EXPECT_EQ(login->windowTitle(), QStringLiteral("用户登录"));
    EXPECT_EQ(login->size(), QSize(311, 199));
    // No query may run: the users' table is gone.
    Run("drop table TableUser");
    ScriptedPrompts prompts;
    login->EditUserName->setText(QStringLiteral("bob"));
    EXPECT_TRUE(RunGuarded([&] { login->BitBtnOk->click(); }));
    login->EditUserName->clear();
    login->EditPassWord->setText(QStringLiteral("pw"));
    EXPECT_TRUE(RunGuarded([&] { login->BitBtnOk->click(); }));
    // Each click, with one box empty, gives the same empty-name-or-password message. The dialog
    // stays open and no rights are set.
    EXPECT_EQ(prompts.Texts(), QStringList(2, kLoginEmptyNameOrPassword));
    EXPECT_TRUE(login->isVisible());
    EXPECT_TRUE(LoginRights().power.isEmpty());
}

// Enter in the name box with a wrong password gives exactly one failure message. Enter in the
// password box with the right password accepts the dialog with the fixture user's rights, "5". The
// total stays one message, so the successful login said nothing and ran once.
TEST_F(DeskLoginTest, EnterInEitherBoxLogsInOnce)
{
    ScriptedPrompts prompts;
    login->EditUserName->setText(QStringLiteral("bob"));
    login->EditPassWord->setText(QStringLiteral("wrong"));
    QTest::keyClick(login->EditUserName, Qt::Key_Return);
    EXPECT_EQ(prompts.Texts(), QStringList{kLoginFailed});
    login->EditPassWord->setText(QStringLiteral("pw"));
    QTest::keyClick(login->EditPassWord, Qt::Key_Return);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(LoginRights().power, QStringLiteral("5"));
    EXPECT_EQ(prompts.Texts().size(), 1);
}

TEST_F(DeskLoginTest, TheSuperuserIsNeverCreatedHere)
{
    // The registry holds the first superuser password under the program key.
    RegValue value;
    value.text = QStringLiteral("Start-2013");
    ASSERT_TRUE(RegistryStore::Default().Set(kHKeyLocalMachine, ProgramRegistryKey(),
                                             QString::fromLatin1(kFirstSuperPasswordSetting), value));
    ScriptedPrompts prompts;
    login->EditUserName->setText(QStringLiteral("SuperUser"));
    login->EditPassWord->setText(QStringLiteral("Start-2013"));
    // The ordinary login, given the superuser name and that stored password, fails like any
    // unknown user and creates no superuser row.
    login->BitBtnOkClick();
    EXPECT_EQ(prompts.Texts(), QStringList{kLoginFailed});
    EXPECT_EQ(Count(QStringLiteral("TableSuperUser")), 0);

    // The superuser login still creates it.
    TFormSuperLogin super;
    super.EditUserName->setText(QStringLiteral("superuser"));
    super.EditUserPW->setText(QStringLiteral("Start-2013"));
    super.BitBtnOkClick();
    EXPECT_EQ(super.result(), 1);
    EXPECT_EQ(Count(QStringLiteral("TableSuperUser")), 1);
}

}  // namespace
}  // namespace tav::testing
