// The updater: one update pass, then tavdesk.
#include "platform/errors.h"
#include "update/form_update.h"
#include "update/update_start.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The hidden update page is a QtWebEngine view, whose shared graphics
    // contexts the program start asks for before the application.
    return tav::RunProgram(
        argc, argv, tav::kUpdateApplicationTitle,
        [] {
            if (!tav::BeginUpdate(tav::PrintStartFault)) return 1;
            tav::TFormUpdate form;
            tav::RunGuarded([&] { form.FormCreate(); });
            form.show();
            tav::RunGuarded([&] { form.FormShow(); });
            return QApplication::exec();
        },
        tav::PrintStartFault);
}
