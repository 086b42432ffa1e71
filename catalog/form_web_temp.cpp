/*
 * The web template picker dialog: a browser above two flat buttons that start disabled. Each
 * showing made by the program clears TemplateUrl and posts the start page when needed. Each
 * completed template page enables "回  退" and asks the page's script for a template address; an
 * address that is not empty enables "确  定". OK steps the browser back one page and closes with
 * kWebTemplateOk, and every close passes done, which runs FormClose.
 */
#include "catalog/form_web_temp.h"
#include "platform/guarded_connect.h"

#include "catalog/main_window_hint.h"
#include "catalog/navigate_post.h"
#include "catalog/product_pick.h"
#include "catalog/web_browser.h"
#include "catalog/web_service.h"
#include "catalog/web_template_pick.h"
#include "platform/dialog_buttons.h"
#include "platform/errors.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tav {

TFormWebTemp *FormWebTemp = nullptr;

namespace {
QPushButton *FlatButton(const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // Both buttons start disabled; FormShow disables them again on each showing and the page
    // handlers enable them.
    button->setEnabled(false);
    return button;
}
}  // namespace

TFormWebTemp::TFormWebTemp(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormWebTemp"));
    setWindowTitle(QStringLiteral("选择棠溪网装修模板"));
    resize(808, 634);
    // The start address is built once; FormShow compares the browser's location with it.
    StartUrl = WebServicePage(QString::fromLatin1(kWebTemplateStartPath));

    Panel1 = new QWidget(this);
    CppWebBrowserTemple = new TCppWebBrowser(Panel1);
    auto *browserLayout = new QVBoxLayout(Panel1);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    browserLayout->addWidget(CppWebBrowserTemple);

    Panel2 = new QWidget(this);
    Panel2->setFixedHeight(42);
    SpeedButtonBack = FlatButton(QStringLiteral("回  退"), Panel2);
    SpeedButtonNext = FlatButton(QStringLiteral("确  定"), Panel2);
    auto *buttons = new QHBoxLayout(Panel2);
    buttons->addStretch(1);
    buttons->addWidget(SpeedButtonBack);
    buttons->addWidget(SpeedButtonNext);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1, 1);
    layout->addWidget(Panel2);

    connect(CppWebBrowserTemple, &TCppWebBrowser::NavigateComplete2, this,
            [this] { RunGuarded([this] { CppWebBrowserTempleDocumentComplete(); }); });
    connect(CppWebBrowserTemple, &TCppWebBrowser::NavigateError, this,
            [this](const QUrl &url) { RunGuarded([&] { CppWebBrowserTempleNavigateError(url); }); });
    ConnectGuarded(SpeedButtonBack, &QPushButton::clicked, this, &TFormWebTemp::SpeedButtonBackClick);
    ConnectGuarded(SpeedButtonNext, &QPushButton::clicked, this, &TFormWebTemp::SpeedButtonNextClick);
    SetDialogDefaultButton(*this, nullptr);
}

void TFormWebTemp::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) RunGuarded([this] { FormShow(); });
}

void TFormWebTemp::FormShow()
{
    // Cleared so an address from an earlier showing can never be handed back.
    TemplateUrl.clear();
    SpeedButtonBack->setEnabled(false);
    SpeedButtonNext->setEnabled(false);
    // Chromium does not post a page again from its history: stepping back to
    // the posted start page leaves an error page at the start address, which
    // is replaced by the start page rather than kept as the place to go on from.
    if (ShouldLoadStartPage(CppWebBrowserTemple->LocationURL(), StartUrl) ||
        CppWebBrowserTemple->LastNavigationFailed())
        NavigatePost(*CppWebBrowserTemple, StartUrl, {});
}

void TFormWebTemp::CppWebBrowserTempleDocumentComplete()
{
    // A failed navigation leaves an error page, which enables nothing.
    if (CppWebBrowserTemple->LastNavigationFailed()) return;
    // On pages that are not template pages the buttons keep their state.
    if (!IsWebTemplatePage(QUrl(CppWebBrowserTemple->LocationURL()))) return;
    SpeedButtonBack->setEnabled(true);
    // The script's answer comes through a callback; the QPointer turns null if the dialog is
    // destroyed first, and the callback then does nothing.
    QPointer<TFormWebTemp> self(this);
    CppWebBrowserTemple->CallPageFunction(
        QString::fromLatin1(kTemplateScriptFunction), [self](const PageFunctionAnswer &answer) {
            if (!self) return;
            RunGuarded([&] {
                // A failed call changes nothing; an answer about a page the
                // browser has left belongs to no page shown.
                if (!answer.answered || !answer.pageStillShown) return;
                self->TemplateUrl = TemplateUrlFromAnswer(answer.text);
                // An answer that yields no address leaves "确  定" disabled.
                if (!self->TemplateUrl.isEmpty()) self->SpeedButtonNext->setEnabled(true);
            });
        });
}

void TFormWebTemp::CppWebBrowserTempleNavigateError(const QUrl &url)
{
    // An empty URL means no replacement page, so the browser keeps whatever it shows.
    const QUrl errorPage = PageAfterFailure(url);
    if (!errorPage.isEmpty()) NavigatePost(*CppWebBrowserTemple, errorPage.toString(), {});
}

void TFormWebTemp::SpeedButtonBackClick()
{
    CppWebBrowserTemple->GoBack();
    // The template address belongs to the page being left; the next completed template page
    // enables the button again.
    SpeedButtonNext->setEnabled(false);
}

void TFormWebTemp::SpeedButtonNextClick()
{
    // Both the current page and a received address are needed, so a stale TemplateUrl on another
    // page closes nothing.
    if (!IsWebTemplatePage(QUrl(CppWebBrowserTemple->LocationURL())) || TemplateUrl.isEmpty()) return;
    // Stepping back first means the next showing resumes at the page before the template, unless
    // FormShow reloads the start page.
    CppWebBrowserTemple->GoBack();
    done(kWebTemplateOk);
}

void TFormWebTemp::FormClose()
{
    // With no MainHint, closing sets no hint.
    if (MainHint) MainHint->SetHintText(kHintChooseRegion);
}

void TFormWebTemp::done(int result)
{
    // FormClose runs before QDialog::done, while the dialog is still showing.
    RunGuarded([this] { FormClose(); });
    QDialog::done(result);
}

// The close box and Esc reach reject, so they too pass done and run FormClose.
void TFormWebTemp::reject() { done(kWebTemplateClosed); }

}  // namespace tav
