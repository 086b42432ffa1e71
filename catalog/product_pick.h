#pragma once
// The decisions of the web product picker, apart from its browser: when to
// load the start page, which pages are result pages, what a result page's
// text yields, and the progress bar.
#include <QString>
#include <QUrl>

namespace tav {

inline constexpr char kMaterialPagePath[] = "/webbase/webpartst.asp";
inline constexpr char kModelPagePath[] = "/webbase/webmodel.asp";
inline constexpr char kResultPageName[] = "productt.asp";

// Modal results of the picker.
inline constexpr int kPickOk = 1;
inline constexpr int kPickCancel = 2;
inline constexpr int kPickAbort = 3;

// The start page is loaded unless the browser already stands on it or below it.
bool ShouldLoadStartPage(const QString &location, const QString &startUrl);

// A result page: a page of the configured web service whose path ends in
// "productt.asp". Pages of other hosts cannot end the picker.
bool IsProductResultPage(const QUrl &location);

struct ProductPick {
    int result = kPickAbort;  // kPickOk or kPickAbort
    QString productText;      // the body text with "&amp;" as "&"; set with kPickOk only
    QString picUrl;           // set with kPickOk only
};

// Reads a result page's body: OK with its text and PicUrl when PicUrl is an
// http or https address, otherwise Abort.
ProductPick ReadProductResult(const QString &bodyHtml);

// Position of the progress bar in percent, or -1 when the bar is hidden.
int ProgressPercent(int progress, int progressMax);

}  // namespace tav
