/*
 * Decides logins against TableSuperUser and TableUser and keeps the resulting power in one
 * process-wide LoginRightsState. CheckLogin lowercases the name and sends the superuser name to
 * the superuser check and any other name to TableUser. Both checks read the row through
 * QuerySelect, compare with PasswordMatches, set the power on success and then try to rewrite a
 * clear password as a hash. CheckCatalogueRights reads that shared state, and reads it again after
 * showing the login dialog.
 */
#include "catalog/login_rights.h"

#include "catalog/data_module.h"
#include "catalog/form_login.h"
#include "catalog/password_hash.h"
#include "platform/errors.h"
#include "platform/prompts.h"
#include "scene/registry_helpers.h"

namespace tav {

LoginRightsState &LoginRights()
{
    // Created on first call and shared by every caller, so a login anywhere sets the rights seen
    // by all commands.
    static LoginRightsState rights;
    return rights;
}

QString FirstSuperUserPassword()
{
    // Read from the machine-wide registry on each call, so a changed setting counts at the next
    // first login.
    return ReadRegValue(kHKeyLocalMachine, ProgramRegistryKey(), QString::fromLatin1(kFirstSuperPasswordSetting));
}

namespace {
struct StoredPassword {
    bool found = false;
    qint64 rowId = 0;
    QString password;
    QString power;
};

// A password that matched in the clear is stored hashed from now on. A
// database that cannot be written (read-only, busy) keeps the clear one, which
// still logs in: the login does not fail for it.
void HashIfClear(TDataModule_Manager &module, const QString &table, const QString &column,
                 const StoredPassword &stored, const QString &password)
{
    // Rows already hashed are left alone, so only the first login after a clear row pays for the
    // write. The rowid pins the exact row that was read.
    if (IsPasswordHash(stored.password)) return;
    try {
        module.RunSqlCommand(QStringLiteral("update %1 set %2=? where rowid=?").arg(table, column),
                             {HashPassword(password), stored.rowId});
    } catch (const DatabaseError &) {
    }
}

LoginOutcome CheckSuperUser(TDataModule_Manager &module, const QString &password, LoginRightsState &rights)
{
    TQuery &q = module.QuerySelect;
    q.SetSql(QStringLiteral("select rowid as RowKey, SUserPassWord from TableSuperUser"));
    q.Open();
    StoredPassword stored;
    if (!q.IsEmpty()) {
        stored.found = true;
        stored.rowId = q.FieldByName(QStringLiteral("RowKey")).Value().toLongLong();
        stored.password = q.FieldByName(QStringLiteral("SUserPassWord")).AsString();
    }
    q.Close();
    if (!stored.found) {
        // Without a superuser row, only the setting's password passes, and the new row stores its
        // hash rather than the typed text.
        if (password != FirstSuperUserPassword()) return LoginOutcome::Failed;
        // The rights come only once the superuser's row is written.
        module.RunSqlCommand(QStringLiteral("insert into TableSuperUser(SUserID,SUserName,SUserFullName,"
                                            "SUserPassWord,SUserDescription) values(-999,'superuser','',?,'')"),
                             {HashPassword(password)});
        rights.power = QString::fromLatin1(kSuperUserPower);
        return LoginOutcome::LoggedIn;
    }
    if (!PasswordMatches(stored.password, password)) return LoginOutcome::Failed;
    rights.power = QString::fromLatin1(kSuperUserPower);
    HashIfClear(module, QStringLiteral("TableSuperUser"), QStringLiteral("SUserPassWord"), stored, password);
    return LoginOutcome::LoggedIn;
}

LoginOutcome CheckUser(TDataModule_Manager &module, const QString &name, const QString &password,
                       LoginRightsState &rights)
{
    TQuery &q = module.QuerySelect;
    q.SetSql(QStringLiteral("select rowid as RowKey,UserID,UserPassWord,UserPower from TableUser where UserName = ?"),
             {name});
    q.Open();
    StoredPassword stored;
    if (!q.IsEmpty()) {
        stored.found = true;
        stored.rowId = q.FieldByName(QStringLiteral("RowKey")).Value().toLongLong();
        stored.password = q.FieldByName(QStringLiteral("UserPassWord")).AsString();
        stored.power = q.FieldByName(QStringLiteral("UserPower")).AsString();
    }
    q.Close();
    // An unknown name and a wrong password give the same Failed outcome.
    if (!stored.found || !PasswordMatches(stored.password, password)) return LoginOutcome::Failed;
    rights.power = stored.power;
    HashIfClear(module, QStringLiteral("TableUser"), QStringLiteral("UserPassWord"), stored, password);
    return LoginOutcome::LoggedIn;
}
}  // namespace

LoginOutcome CheckLogin(TDataModule_Manager &module, LoginKind, const QString &typedName, const QString &password,
                        LoginRightsState &rights)
{
    // Lowercased before both tests, so "SuperUser" reaches the superuser check and TableUser is
    // searched with the lowercased text.
    const QString name = typedName.toLower();
    if (name.isEmpty()) return LoginOutcome::EmptyName;
    if (name == QLatin1String(kSuperUserName)) return CheckSuperUser(module, password, rights);
    return CheckUser(module, name, password, rights);
}

bool CheckCatalogueRights(const QString &refusal)
{
    // Rights already granted skip the dialog.
    if (LoginRights().MayEditCatalogue()) return true;
    if (!FormLogin) {
        ShowMessage(QStringLiteral("登录窗口尚未建立。"));
        return false;
    }
    // Any result other than 1 returns without a message. After 1 the rights are read again, since
    // a login there may have changed them.
    if (prompts().ShowModal(*FormLogin) != 1) return false;
    if (LoginRights().MayEditCatalogue()) return true;
    ShowMessage(refusal);
    return false;
}

}  // namespace tav
