// The user and superuser logins, the rights they leave and the catalogue's
// rights test.
#include "catalog_fixture.h"

#include "catalog/form_login.h"
#include "catalog/login_rights.h"
#include "catalog/password_hash.h"
#include "platform/errors.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "scene/registry_helpers.h"

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace tav::testing {
namespace {

// Fixture for the login checks. Each test starts from two seeded users and an empty global rights
// value. CheckLogin writes into the fixture's own `rights`, while CheckCatalogueRights reads the
// global LoginRights().
class LoginTest : public CatalogTest {
protected:
    void SetUp() override
    {
        CatalogTest::SetUp();
        // Points the registry at a JSON file inside the fixture's folder through TAV_REGISTRY, so
        // a setting a test writes goes to that file. TearDown unsets the variable again.
        qputenv("TAV_REGISTRY", folder.filePath(QStringLiteral("registry.json")).toLocal8Bit());
        // Passwords are stored in the clear at first. anna has rights '0' and a mixed-case
        // password; bob has rights '5'. The catalogue test relies on '5' being refused and '0'
        // passing.
        module->RunSqlCommand(QStringLiteral("insert into TableUser (UserID, UserName, UserPassWord, UserPower) "
                                             "values (1, 'anna', 'Secret', '0'), (2, 'bob', 'pw', '5')"));
        // LoginRights() is process-wide state. Clearing it here and again in TearDown keeps one
        // test's login from granting rights in the next.
        LoginRights().power.clear();
    }
    void TearDown() override
    {
        LoginRights().power.clear();
        qunsetenv("TAV_REGISTRY");
        CatalogTest::TearDown();
    }
    // Runs CheckLogin against the fixture's database and records the rights in the fixture's
    // `rights` member, not in the global LoginRights().
    LoginOutcome Login(LoginKind kind, const QString &name, const QString &password)
    {
        return CheckLogin(*module, kind, name, password, rights);
    }
    LoginRightsState rights;
};

// The cases run in order, and each row's expected rights include what earlier rows left. For
// example, "bob"/"PW" fails after bob's successful login, so the rights stay "5".
TEST_F(LoginTest, TheLoginTableHolds)
{
    struct Case {
        LoginKind kind;
        const char *name;
        const char *password;
        LoginOutcome outcome;
        // An empty string here means no login has yet set rights.
        const char *power;  // the rights afterwards
    };
    // Names match regardless of case ("ANNA" logs in), passwords only exactly. Quote-laden names
    // fail like any unknown user. The row giving "SuperUser" through the user login with an empty
    // password yields "-999", the superuser's rights.
    const Case cases[] = {
        {LoginKind::User, "", "Secret", LoginOutcome::EmptyName, ""},
        {LoginKind::User, "anna", "secret", LoginOutcome::Failed, ""},
        {LoginKind::User, "nobody", "", LoginOutcome::Failed, ""},
        {LoginKind::User, "x' or '1'='1", "", LoginOutcome::Failed, ""},
        {LoginKind::User, "anna' --", "", LoginOutcome::Failed, ""},
        {LoginKind::User, "ANNA", "Secret", LoginOutcome::LoggedIn, "0"},
        {LoginKind::User, "bob", "pw", LoginOutcome::LoggedIn, "5"},
        // The superuser login takes the same users; a failure keeps the rights.
        {LoginKind::Super, "anna", "Secret", LoginOutcome::LoggedIn, "0"},
        {LoginKind::Super, "bob", "pw", LoginOutcome::LoggedIn, "5"},
        {LoginKind::Super, "bob", "PW", LoginOutcome::Failed, "5"},
        // An empty TableSuperUser: only the first password (empty by default) creates the row.
        {LoginKind::Super, "superuser", "guess", LoginOutcome::Failed, "5"},
        {LoginKind::User, "SuperUser", "", LoginOutcome::LoggedIn, "-999"},
        {LoginKind::User, "bob", "pw", LoginOutcome::LoggedIn, "5"},
        {LoginKind::Super, "superuser", "", LoginOutcome::LoggedIn, "-999"},
        {LoginKind::Super, "superuser", "x", LoginOutcome::Failed, "-999"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.password);
        EXPECT_EQ(Login(c.kind, QString::fromUtf8(c.name), QString::fromUtf8(c.password)), c.outcome);
        EXPECT_EQ(rights.power, QString::fromUtf8(c.power));
    }
    // All the superuser logins above leave exactly one row in TableSuperUser, with SUserID -999;
    // repeated logins add none.
    EXPECT_EQ(Column(QStringLiteral("select * from TableSuperUser"), QStringLiteral("SUserID")),
              QStringList{QStringLiteral("-999")});
}

// After a successful login, both a user's and the superuser's stored password no longer hold the
// clear text but a hash that IsPasswordHash recognises.
TEST_F(LoginTest, StoredPasswordsAreHashesAfterALogin)
{
    ASSERT_EQ(Login(LoginKind::User, QStringLiteral("anna"), QStringLiteral("Secret")), LoginOutcome::LoggedIn);
    ASSERT_EQ(Login(LoginKind::Super, QStringLiteral("superuser"), QString()), LoginOutcome::LoggedIn);
    const QString anna = Column(QStringLiteral("select * from TableUser where UserID=1"),
                                QStringLiteral("UserPassWord")).value(0);
    const QString super = Column(QStringLiteral("select * from TableSuperUser"), QStringLiteral("SUserPassWord")).value(0);
    EXPECT_TRUE(IsPasswordHash(anna)) << anna.toStdString();
    EXPECT_TRUE(IsPasswordHash(super));
    EXPECT_FALSE(anna.contains(QStringLiteral("Secret")));
    // The hash still lets the same password in, and only that one.
    EXPECT_EQ(Login(LoginKind::User, QStringLiteral("anna"), QStringLiteral("Secret")), LoginOutcome::LoggedIn);
    // A trailing space is not trimmed away: "Secret " fails against the hash of "Secret".
    EXPECT_EQ(Login(LoginKind::User, QStringLiteral("anna"), QStringLiteral("Secret ")), LoginOutcome::Failed);
    // A password typed into the database by hand is still taken in the clear.
    module->RunSqlCommand(QStringLiteral("update TableSuperUser set SUserPassWord='Admin1'"));
    // A clear value put in by hand is still compared case-sensitively: "admin1" fails and "Admin1"
    // passes.
    EXPECT_EQ(Login(LoginKind::Super, QStringLiteral("superuser"), QStringLiteral("admin1")), LoginOutcome::Failed);
    EXPECT_EQ(Login(LoginKind::Super, QStringLiteral("superuser"), QStringLiteral("Admin1")), LoginOutcome::LoggedIn);

    const QString hash = HashPassword(QStringLiteral("abc"));
    // Two hashes of the same password differ, so each HashPassword call mixes in something of its
    // own.
    EXPECT_NE(hash, HashPassword(QStringLiteral("abc")));  // salted
    // Three malformed stored values are each refused rather than matched: one truncated by four
    // characters, one with an extra '$' field, and one with the marker, a nine-digit count and
    // tiny fields.
    for (const QString &damaged : {hash.left(hash.size() - 4), hash + QStringLiteral("$x"),
                                   QString::fromLatin1(kPasswordHashMarker) + QStringLiteral("999999999$AA==$AA==")})
        EXPECT_FALSE(PasswordMatches(damaged, QStringLiteral("abc")));
}

// The iteration count is global. A hash made at the program's count carries "60000$" after the
// marker, and it still checks after the count is lowered to 100. So PasswordMatches uses the count
// stored in the hash, not the current setting.
TEST(PasswordHash, TheProgramsHashWithTheirFullCountAndAnyStoredCountChecks)
{
    SetPasswordHashIterations(kPasswordHashIterations);
    const QString real = HashPassword(QStringLiteral("abc"));
    SetPasswordHashIterations(100);
    EXPECT_TRUE(real.startsWith(QString::fromLatin1(kPasswordHashMarker) + QStringLiteral("60000$"))) << real.toStdString();
    EXPECT_TRUE(PasswordMatches(real, QStringLiteral("abc")));
    EXPECT_FALSE(PasswordMatches(real, QStringLiteral("abd")));
    const QString few = HashPassword(QStringLiteral("abc"));
    EXPECT_TRUE(few.startsWith(QString::fromLatin1(kPasswordHashMarker) + QStringLiteral("100$"))) << few.toStdString();
    EXPECT_TRUE(PasswordMatches(few, QStringLiteral("abc")));
}

// Once the registry holds the first-superuser-password setting under the program's key, an empty
// password no longer creates the superuser row, and the failed try writes none. Only the setting's
// value logs in and grants "-999".
TEST_F(LoginTest, TheFirstSuperUserPasswordIsASetting)
{
    RegValue value;
    value.text = QStringLiteral("Start-2013");
    ASSERT_TRUE(RegistryStore::Default().Set(kHKeyLocalMachine, ProgramRegistryKey(),
                                             QString::fromLatin1(kFirstSuperPasswordSetting), value));
    EXPECT_EQ(Login(LoginKind::Super, QStringLiteral("superuser"), QString()), LoginOutcome::Failed);
    EXPECT_TRUE(Column(QStringLiteral("select * from TableSuperUser"), QStringLiteral("SUserID")).isEmpty());
    EXPECT_EQ(Login(LoginKind::Super, QStringLiteral("superuser"), QStringLiteral("Start-2013")),
              LoginOutcome::LoggedIn);
    EXPECT_EQ(rights.power, QStringLiteral("-999"));
}

// Triggers make every insert and update on both tables abort, so the database behaves as if it
// were read-only.
TEST_F(LoginTest, ADatabaseThatRefusesWritesGrantsNoRightsItCouldNotRecord)
{
    // This makes four triggers, named refuse_<insert|update>_<table>, one per pair.
    for (const char *table : {"TableSuperUser", "TableUser"})
        for (const char *when : {"insert", "update"})
            module->RunSqlCommand(QStringLiteral("create trigger refuse_%1_%2 before %1 on %2 "
                                                 "begin select raise(abort, 'read-only'); end")
                                      .arg(QLatin1String(when), QLatin1String(table)));
    // The first superuser's row cannot be written: no superuser rights.
    EXPECT_THROW(Login(LoginKind::Super, QStringLiteral("superuser"), QString()), DatabaseError);
    // The throw leaves no rights behind: the first superuser login cannot grant rights without
    // writing its row.
    EXPECT_TRUE(rights.power.isEmpty());
    // A clear password that cannot be rewritten as a hash still logs in.
    EXPECT_EQ(Login(LoginKind::User, QStringLiteral("anna"), QStringLiteral("Secret")), LoginOutcome::LoggedIn);
    // The failed rewrite of anna's clear password as a hash does not stop her login: her rights
    // "0" are still granted.
    EXPECT_EQ(rights.power, QStringLiteral("0"));
}

// The first half drives TFormLogin by hand. The second half drives CheckCatalogueRights, whose
// login dialog is answered by scripted modal functions queued in `prompts.modals`.
TEST_F(LoginTest, DialogsRunTheCheckAndTheCatalogueRuleAsksForALogin)
{
    ScriptedPrompts prompts;
    TFormLogin login;
    TFormSuperLogin superLogin;
    // CheckCatalogueRights shows the login dialog through the global FormLogin. It points at this
    // stack object and is reset to nullptr at the end.
    FormLogin = &login;
    int result = 0;
    QObject::connect(&login, &QDialog::finished, [&](int r) { result = r; });
    login.open();
    // Pressing OK with an empty name gives kLoginEmptyName, and a wrong password gives
    // kLoginFailed. After both, the dialog is still visible.
    login.BitBtnOkClick();
    login.EditUserName->setText(QStringLiteral("anna"));
    login.EditUserPW->setText(QStringLiteral("wrong"));
    login.BitBtnOk->click();
    EXPECT_EQ(prompts.Texts(), (QStringList{kLoginEmptyName, kLoginFailed}));
    EXPECT_EQ(prompts.records.back().caption, QStringLiteral("操作提示："));
    EXPECT_TRUE(login.isVisible());
    login.BitBtnClose->click();
    // The close button finishes the dialog with result 2.
    EXPECT_EQ(result, 2);
    EXPECT_EQ(superLogin.windowTitle(), QStringLiteral("超级用户登录"));

    auto logInAs = [](const QString &name, const QString &password) {
        return [name, password](QDialog &form) {
            auto &dialog = static_cast<TLoginDialog &>(form);
            dialog.EditUserName->setText(name);
            dialog.EditUserPW->setText(password);
            dialog.BitBtnOkClick();
            return dialog.result();
        };
    };
    const QString refusal = QStringLiteral("对不起，你没有删除产品的权限!");
    // With no scripted modal queued, the login dialog's run counts as cancelled.
    prompts.records.clear();
    // A cancelled login ends silently.
    EXPECT_FALSE(CheckCatalogueRights(refusal));
    EXPECT_TRUE(prompts.Texts().isEmpty());
    // A user without catalogue rights logs in and is refused.
    prompts.modals.push_back(logInAs(QStringLiteral("bob"), QStringLiteral("pw")));
    // bob logs in, but his rights "5" are not catalogue rights: the refusal text is shown, and the
    // global rights keep "5".
    EXPECT_FALSE(CheckCatalogueRights(refusal));
    EXPECT_EQ(prompts.Texts(), QStringList{refusal});
    EXPECT_EQ(LoginRights().power, QStringLiteral("5"));
    // A catalogue editor passes, and afterwards without asking again.
    prompts.modals.push_back(logInAs(QStringLiteral("anna"), QStringLiteral("Secret")));
    // anna's rights "0" pass. The second call shows no further modal, since the modal count is
    // unchanged, so granted rights are remembered.
    EXPECT_TRUE(CheckCatalogueRights(refusal));
    const auto modalsShown = std::count_if(prompts.records.begin(), prompts.records.end(),
                                           [](const auto &r) { return r.kind == QLatin1String("modal"); });
    EXPECT_TRUE(CheckCatalogueRights(refusal));
    EXPECT_EQ(std::count_if(prompts.records.begin(), prompts.records.end(),
                            [](const auto &r) { return r.kind == QLatin1String("modal"); }),
              modalsShown);
    FormLogin = nullptr;
}

}  // namespace
}  // namespace tav::testing
