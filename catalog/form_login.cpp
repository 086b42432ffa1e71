/*
 * One dialog class serves both the user and the super-user login, differing by login kind, object
 * name and caption. OK hands the name and password to CheckLogin through the data module. It ends
 * with 1 on success; otherwise it shows a prompt and keeps the dialog open with focus on the name.
 * The design-program variant drops the close button, fixes the size, needs both fields filled, and
 * takes Enter in either edit as OK.
 */
#include "catalog/form_login.h"
#include "platform/guarded_connect.h"

#include "catalog/data_module.h"
#include "platform/dialog_buttons.h"
#include "platform/errors.h"
#include "platform/prompts.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace tav {

TFormLogin *FormLogin = nullptr;
TFormSuperLogin *FormSuperLogin = nullptr;

TLoginDialog::TLoginDialog(LoginKind kind, const QString &objectName, const QString &caption, QWidget *parent)
    : QDialog(parent), kind_(kind)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    EditUserName = new QLineEdit(this);
    EditUserName->setObjectName(QStringLiteral("EditUserName"));
    EditUserPW = new QLineEdit(this);
    EditUserPW->setObjectName(QStringLiteral("EditUserPW"));
    EditUserPW->setEchoMode(QLineEdit::Password);
    BitBtnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    BitBtnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    SetDialogDefaultButton(*this, BitBtnOk);

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("用户名称"), this), 0, 0);
    layout->addWidget(EditUserName, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("用户密码"), this), 1, 0);
    layout->addWidget(EditUserPW, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnClose);
    layout->addLayout(buttons, 2, 0, 1, 2);

    ConnectGuarded(BitBtnOk, &QPushButton::clicked, this, &TLoginDialog::BitBtnOkClick);
    connect(BitBtnClose, &QPushButton::clicked, this, [this] { reject(); });
}

void TLoginDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each show made by the program puts focus in the name box; spontaneous shows by the window
    // system leave focus alone.
    if (!event->spontaneous()) RunGuarded([this] { FormShow(); });
}

void TLoginDialog::FormShow() { EditUserName->setFocus(); }

void TLoginDialog::BitBtnOkClick()
{
    // The design program refuses an empty name or password before touching the database; the other
    // programs leave empty input to CheckLogin, whose last argument is true for them.
    if (designProgram_ && (EditUserName->text().isEmpty() || EditUserPW->text().isEmpty())) {
        ShowMessage(kLoginEmptyNameOrPassword);
        return;
    }
    // DataModule() throws DatabaseError when no data module exists; ConnectGuarded and RunGuarded
    // both route the call through RunGuarded.
    const LoginOutcome outcome = CheckLogin(DataModule(), kind_, EditUserName->text(), EditUserPW->text(),
                                            LoginRights(), !designProgram_);
    if (outcome == LoginOutcome::LoggedIn) {
        done(1);
        return;
    }
    // An empty name has its own message; every other failure gets the general one.
    prompts().Message(outcome == LoginOutcome::EmptyName ? kLoginEmptyName : kLoginFailed,
                      QStringLiteral("操作提示："), Icon::Information);
    EditUserName->setFocus();
}

void TLoginDialog::reject() { done(2); }

void TLoginDialog::MakeDesignProgramLogin()
{
    designProgram_ = true;
    // The close button is deleted and its pointer nulled; the close box and Escape still reach
    // reject.
    delete BitBtnClose;
    BitBtnClose = nullptr;
    setFixedSize(311, 199);
    BitBtnOk->setCursor(Qt::PointingHandCursor);
    // Enter is taken before the dialog's default button sees it, so one key
    // runs the check once.
    EditUserName->installEventFilter(this);
    EditUserPW->installEventFilter(this);
}

bool TLoginDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (designProgram_ && (watched == EditUserName || watched == EditUserPW) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunGuarded([this] { BitBtnOkClick(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TFormLogin::TFormLogin(Options options, QWidget *parent)
    : TLoginDialog(LoginKind::User, QStringLiteral("FormLogin"), QStringLiteral("用户登录"), parent)
{
    // Without the design-program option the plain dialog stays as built; EditPassWord is assigned
    // only here, as another name for EditUserPW.
    if (!options.designProgram) return;
    MakeDesignProgramLogin();
    EditPassWord = EditUserPW;
    EditPassWord->setObjectName(QStringLiteral("EditPassWord"));
}

// The super-user login has no design-program variant and keeps its close button.
TFormSuperLogin::TFormSuperLogin(QWidget *parent)
    : TLoginDialog(LoginKind::Super, QStringLiteral("FormSuperLogin"), QStringLiteral("超级用户登录"), parent)
{
}

}  // namespace tav
