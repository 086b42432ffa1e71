/*
 * Runs a modal product picker around an embedded browser. Showing the dialog loads the start page
 * when needed. Each finished navigation is checked for a product result page, whose body is read
 * asynchronously and turned into a pick that ends the dialog with that pick's result code.
 * Progress reports drive a bar that hides itself when no percentage can be worked out.
 * readingResult_ is shared by FormShow and the navigation handler so that only one body read is
 * outstanding at a time; it is cleared on each showing and when the read's callback runs.
 */
#include "catalog/form_product_ie.h"
#include "platform/guarded_connect.h"

#include "catalog/navigate_post.h"
#include "catalog/product_pick.h"
#include "catalog/web_browser.h"
#include "catalog/web_service.h"
#include "platform/dialog_buttons.h"
#include "platform/errors.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tav {

// Global pointer to the picker; this constructor does not set it, so whoever creates the picker
// assigns it.
TFormProductIE *FormProductIE = nullptr;

TFormProductIE::TFormProductIE(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormProductIE"));
    setWindowTitle(QStringLiteral("选择棠溪网家居产品"));
    resize(808, 674);
    // Fixed at construction; FormShow compares the browser's location with it on every showing.
    StartUrl = WebServicePage(QString::fromLatin1(kMaterialPagePath));

    CppWebBrowser = new TCppWebBrowser(this);
    SpeedButton2 = new QPushButton(QStringLiteral("回  退"), this);
    SpeedButton1 = new QPushButton(QStringLiteral("关 闭"), this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    // Hidden until the first progress report that yields a usable percentage.
    ProgressBar1->hide();

    auto *bottom = new QWidget(this);
    bottom->setFixedHeight(42);
    auto *buttons = new QHBoxLayout(bottom);
    buttons->addWidget(SpeedButton2);
    buttons->addWidget(SpeedButton1);
    buttons->addStretch(1);
    // The stretch of 1 before the bar and the bar's factor of 2 give the bar about two thirds of
    // the row's leftover width.
    buttons->addWidget(ProgressBar1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CppWebBrowser, 1);
    layout->addWidget(bottom);

    connect(CppWebBrowser, &TCppWebBrowser::NavigateComplete2, this,
            [this] { RunGuarded([this] { CppWebBrowserNavigateComplete2(); }); });
    connect(CppWebBrowser, &TCppWebBrowser::ProgressChange, this,
            [this](int p, int m) { RunGuarded([&] { CppWebBrowserProgressChange(p, m); }); });
    ConnectGuarded(SpeedButton2, &QPushButton::clicked, this, &TFormProductIE::SpeedButtonBackClick);
    ConnectGuarded(SpeedButton1, &QPushButton::clicked, this, &TFormProductIE::SpeedButtonNextClick);
    // No button is made the default, so Enter alone does not press the back or the close button.
    SetDialogDefaultButton(*this, nullptr);
}

void TFormProductIE::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is
    // restored; only a show the program asks for reruns FormShow.
    if (!event->spontaneous()) RunGuarded([this] { FormShow(); });
}

void TFormProductIE::FormShow()
{
    // Cleared on every showing, so a result read still outstanding from an earlier showing cannot
    // keep this one from reacting to result pages.
    readingResult_ = false;
    // Chromium does not show a posted page again from its history: stepping
    // back to the start page after a pick can leave an error page, which is
    // replaced by the start page rather than kept as the place to go on from.
    if (ShouldLoadStartPage(CppWebBrowser->LocationURL(), StartUrl) || CppWebBrowser->LastNavigationFailed())
        NavigatePost(*CppWebBrowser, StartUrl, {});
}

void TFormProductIE::CppWebBrowserNavigateComplete2()
{
    // Navigations are ignored while a body read is outstanding and while the picker is hidden, so
    // each result page starts at most one read and a hidden picker never ends itself.
    if (readingResult_ || !isVisible()) return;
    if (!IsProductResultPage(QUrl(CppWebBrowser->LocationURL()))) return;
    readingResult_ = true;
    // The body arrives later through a callback; the QPointer lets that callback see that the
    // dialog was destroyed in the meantime and return without touching it.
    QPointer<TFormProductIE> self(this);
    CppWebBrowser->ReadBodyInnerHtml([self](const QString &body) {
        if (!self) return;
        RunGuarded([&] {
            // The flag is cleared before the visibility check, so a picker hidden during the read
            // can still react to the next result page once it is shown again.
            self->readingResult_ = false;
            if (!self->isVisible()) return;
            const ProductPick pick = ReadProductResult(body);
            if (pick.result == kPickOk) {
                self->ProductText = pick.productText;
                self->PicUrl = pick.picUrl;
                // After a good pick the browser steps back off the result page, so the next
                // showing continues from the page the user picked on.
                self->CppWebBrowser->GoBack();
            }
            // Every result page that is read ends the dialog with its own code; ProductText and
            // PicUrl change only on kPickOk and otherwise keep the earlier pick.
            self->done(pick.result);
        });
    });
}

void TFormProductIE::CppWebBrowserProgressChange(int progress, int progressMax)
{
    // A negative percent means no usable figure, for example a zero maximum, and hides the bar
    // instead of showing a wrong value.
    const int percent = ProgressPercent(progress, progressMax);
    if (percent < 0) {
        ProgressBar1->hide();
        return;
    }
    ProgressBar1->setValue(percent);
    ProgressBar1->show();
}

void TFormProductIE::SpeedButtonBackClick() { CppWebBrowser->GoBack(); }

// The close button and the close box both end the picker with kPickCancel.
void TFormProductIE::SpeedButtonNextClick() { done(kPickCancel); }

void TFormProductIE::reject() { done(kPickCancel); }

}  // namespace tav
