#pragma once
// The decisions of the web template picker, apart from its browser: which
// pages are template pages, which script answers are template addresses, and
// where a failed navigation goes.
#include <QString>
#include <QUrl>

namespace tav {

inline constexpr char kWebTemplateStartPath[] = "/tavra/Skim/Goods.aspx?id=2";
inline constexpr char kTemplatePageName[] = "GoodsList.aspx";
// The page script's function that gives the chosen template's address.
inline constexpr char kTemplateScriptFunction[] = "getVeData";
inline constexpr char kWebTemplateErrorPage[] = "\\say\\veld2010.html";
inline const QString kHintChooseRegion =
    QStringLiteral("A.请选择装饰部位列表框中的装饰部位！B.或则在场景中选择要装饰的部位!");

// Modal results of the picker.
inline constexpr int kWebTemplateOk = 1;
inline constexpr int kWebTemplateClosed = 2;

// A template page: a page of the configured web service whose path ends in
// "GoodsList.aspx". Pages of other hosts or ports never offer a template.
bool IsWebTemplatePage(const QUrl &location);

// The template address a page script's answer gives: the text when it is an
// http or https address, else empty (nothing chosen).
QString TemplateUrlFromAnswer(const QString &answer);

// Where the browser goes after a failed navigation: the local error page
// below the program folder, or an empty address (the failed page stays) when
// that page is missing or was itself the page that failed.
QUrl PageAfterFailure(const QUrl &failed);

}  // namespace tav
