#pragma once
// Who logged in last, and the check both login dialogs run against the users
// of the product database. The rights last for the program's run; there is
// no log-out.
#include <QString>

namespace tav {

class TDataModule_Manager;

inline constexpr char kSuperUserName[] = "superuser";
inline constexpr char kSuperUserPower[] = "-999";
inline constexpr char kCatalogueEditorPower[] = "0";
inline const QString kLoginEmptyName = QStringLiteral("用户名不得为空，请重新输入。");
inline const QString kLoginFailed = QStringLiteral("用户名或密码错误，请重新输入。");
inline const QString kCategoryRefusal = QStringLiteral("对不起，你没有修改产品类别的权限!");
// Name of the setting that holds the password which creates the superuser
// while the database has none; empty when unset.
inline constexpr char kFirstSuperPasswordSetting[] = "SuperUserFirstPassword";

// The user power of the last successful login: "-999" the superuser, "0" a
// catalogue editor, any other text a user without catalogue rights, empty
// before anyone logged in.
struct LoginRightsState {
    QString power;
    bool MayEditCatalogue() const
    {
        return power == QLatin1String(kSuperUserPower) || power == QLatin1String(kCatalogueEditorPower);
    }
};

// The rights of the running program.
LoginRightsState &LoginRights();

enum class LoginKind { User, Super };
enum class LoginOutcome { EmptyName, Failed, LoggedIn };

// Checks a typed name and password. Both logins take any user of TableUser
// and the superuser (the kind names the dialog only): what a user may do is
// decided by the command from the rights, so a user without catalogue
// rights may still pass the superuser login of the template commands.
// A success sets the rights; a password found in the clear is stored hashed.
// While TableSuperUser is empty, "superuser" with the password of the
// setting creates the row. Database errors throw DatabaseError.
LoginOutcome CheckLogin(TDataModule_Manager &module, LoginKind kind, const QString &typedName,
                        const QString &password, LoginRightsState &rights);

// The password that creates the superuser row (the setting; empty by default).
QString FirstSuperUserPassword();

// The rights test of the catalogue commands: passes for the superuser and
// catalogue editors; otherwise shows the user login and, after a login that
// still gives no rights, the refusal text. A cancelled login ends silently.
bool CheckCatalogueRights(const QString &refusal);

}  // namespace tav
