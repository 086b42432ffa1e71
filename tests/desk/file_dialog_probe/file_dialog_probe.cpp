// Starts as the suite's programs do and opens Qt's file dialog through the
// programs' prompts on the folder given; prints what its list shows of each
// entry named after it (name, size, kind, date, a line each) and closes it.
#include "platform/prompts.h"
#include "view/program_start.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 3) return 2;
    return tav::RunProgram(
        argc, argv, QStringLiteral("file_dialog_probe"),
        [argc, argv] {
            if (!tav::BeginProgram(QStringLiteral("file_dialog_probe"), tav::PrintStartFault)) return 1;
            const QDir folder(QString::fromLocal8Bit(argv[1]));
            QStringList names;
            for (int i = 2; i < argc; ++i) names << QString::fromLocal8Bit(argv[i]);
            QTimer look;
            QObject::connect(&look, &QTimer::timeout, [&] {
                auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                auto *model = dialog ? dialog->findChild<QFileSystemModel *>() : nullptr;
                if (!model) return;
                QStringList lines;
                for (const QString &name : names) {
                    const QModelIndex entry = model->index(folder.filePath(name));
                    const QString date = model->index(entry.row(), 3, entry.parent()).data().toString();
                    if (!entry.isValid() || date.isEmpty()) return;
                    for (int column = 0; column < 4; ++column)
                        lines << model->index(entry.row(), column, entry.parent()).data().toString();
                }
                look.stop();
                std::printf("%s\n", qPrintable(lines.join(QLatin1Char('\n'))));
                dialog->reject();
            });
            look.start(20);
            tav::FileDialogRequest request;
            request.caption = QStringLiteral("打开");
            request.initialPath = folder.path();
            tav::prompts().ChooseFile(request);
            return 0;
        },
        tav::PrintStartFault);
}
