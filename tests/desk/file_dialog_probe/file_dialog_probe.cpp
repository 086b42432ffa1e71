// Starts as the suite's programs do and opens Qt's file dialog through the
// programs' prompts on the folder given.
//   file_dialog_probe <folder> <name>...   prints what its list shows of each
//       entry named (name, size, kind, date, a line each) and closes it;
//   file_dialog_probe --icons <folder>     opens it twice, and prints for each
//       a line of the cache keys of the pictures its tool buttons draw.
#include "platform/prompts.h"
#include "view/program_start.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

namespace {

void ChooseFileIn(const QDir &folder)
{
    tav::FileDialogRequest request;
    request.caption = QStringLiteral("打开");
    request.initialPath = folder.path();
    tav::prompts().ChooseFile(request);
}

// The keys of the pixmaps the dialog's tool buttons draw their icons from:
// the same keys are the same pictures of Qt's pixmap cache.
QString IconPictureKeys(const QFileDialog &dialog)
{
    QStringList keys;
    for (const QToolButton *button : dialog.findChildren<QToolButton *>()) {
        if (button->icon().isNull()) continue;
        keys << button->objectName() + QLatin1Char('=') +
                    QString::number(button->icon().pixmap(button->iconSize()).cacheKey());
    }
    keys.sort();
    return keys.join(QLatin1Char(' '));
}

int PrintIconKeys(const QDir &folder)
{
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        std::printf("%s\n", qPrintable(IconPictureKeys(*dialog)));
        dialog->reject();
    });
    look.start(20);
    ChooseFileIn(folder);
    ChooseFileIn(folder);
    return 0;
}

int PrintEntries(const QDir &folder, const QStringList &names)
{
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
    ChooseFileIn(folder);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3) return 2;
    return tav::RunProgram(
        argc, argv, QStringLiteral("file_dialog_probe"),
        [argc, argv] {
            if (!tav::BeginProgram(QStringLiteral("file_dialog_probe"), tav::PrintStartFault)) return 1;
            if (qstrcmp(argv[1], "--icons") == 0) return PrintIconKeys(QDir(QString::fromLocal8Bit(argv[2])));
            QStringList names;
            for (int i = 2; i < argc; ++i) names << QString::fromLocal8Bit(argv[i]);
            return PrintEntries(QDir(QString::fromLocal8Bit(argv[1])), names);
        },
        tav::PrintStartFault);
}
