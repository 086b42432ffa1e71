#pragma once
// The advert banner of both main windows: a browser control for the maker's
// advert page, whose failure is answered once by the program folder's own
// page "/say/ssno.htm".
#include <QSize>

class QWidget;

namespace tav {

class TCppWebBrowser;

// The banner named "CppWebBrowserAd", of a fixed size; its navigation
// events run the two steps below.
TCppWebBrowser *NewAdvertBanner(QWidget *parent, QSize size);

// The banner's handlers (the windows' CppWebBrowserAdNavigateError and
// CppWebBrowserAdNavigateComplete2): a failed navigation marks the banner
// (Tag −1); after a marked navigation, the local page is shown instead,
// when it exists and is not what failed.
void AdvertNavigateError(TCppWebBrowser &banner);
void AdvertNavigateComplete(TCppWebBrowser &banner);

}  // namespace tav
