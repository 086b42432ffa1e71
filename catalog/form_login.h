#pragma once
// The two login dialogs. Both run one check (CheckLogin) and end with 1
// after a successful one, which has set the program's rights; a failed check
// keeps the dialog open; "关闭" and the close box end it with 2. Both take
// the same users; they differ in their form and in who shows them.
#include "catalog/login_rights.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tav {

class TLoginDialog : public QDialog {
    Q_OBJECT
public:
    TLoginDialog(LoginKind kind, const QString &objectName, const QString &caption, QWidget *parent);

    QLineEdit *EditUserName = nullptr;
    QLineEdit *EditUserPW = nullptr;
    QPushButton *BitBtnOk = nullptr;     // "确定(&O)"
    QPushButton *BitBtnClose = nullptr;  // "关闭(&C)"

    void FormShow();
    void BitBtnOkClick();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // tavdesk's user login: both boxes filled before any check, Enter in
    // either box logs in, no close button, and the first superuser is never
    // created here.
    void MakeDesignProgramLogin();

private:
    LoginKind kind_;
    bool designProgram_ = false;
};

inline const QString kLoginEmptyNameOrPassword = QStringLiteral("用户名和密码不能为空.");

class TFormLogin : public TLoginDialog {
    Q_OBJECT
public:
    struct Options {
        bool designProgram = false;  // tavdesk's variant
    };
    explicit TFormLogin(Options options, QWidget *parent = nullptr);
    explicit TFormLogin(QWidget *parent = nullptr) : TFormLogin(Options{}, parent) {}

    // tavdesk's name of the password box: the same box as EditUserPW.
    QLineEdit *EditPassWord = nullptr;
    // Enter in either box (tavdesk).
};

class TFormSuperLogin : public TLoginDialog {
    Q_OBJECT
public:
    explicit TFormSuperLogin(QWidget *parent = nullptr);
};

// The dialogs of the running program; null before they are created.
extern TFormLogin *FormLogin;
extern TFormSuperLogin *FormSuperLogin;

}  // namespace tav
