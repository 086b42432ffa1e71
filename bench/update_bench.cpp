// How soon the updater's guards stop hostile input: an inflating bomb
// refused by libReadZip.so at its cap (time per refusal, beside writing the
// cap's bytes plainly), and a download whose server goes silent after its
// headers ended by the stall rule (time in stall periods, 1 at best).
#include "catalog/http_transfer.h"
#include "platform/program_folder.h"
#include "update/update_list.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// An archive of one entry of `megabytes` MB of zeros: a few hundred KB that
// inflate past the unzip cap.
QByteArray ZeroArchive(const QString &path, int megabytes)
{
    archive *out = archive_write_new();
    archive_write_set_format_zip(out);
    archive_write_open_filename(out, QFile::encodeName(path).constData());
    archive_entry *entry = archive_entry_new();
    archive_entry_set_pathname(entry, "updatedb/big.cdb");
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, la_int64_t(megabytes) << 20);
    archive_write_header(out, entry);
    const QByteArray zeros(1 << 20, '\0');
    for (int i = 0; i < megabytes; ++i) archive_write_data(out, zeros.constData(), size_t(zeros.size()));
    archive_entry_free(entry);
    archive_write_close(out);
    archive_write_free(out);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void BM_BombRefused(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString archive = folder.filePath(QStringLiteral("bomb.zip"));
    ZeroArchive(archive, 256);
    for (auto _ : state) {
        if (tav::UnzipPackage(archive, folder.path(), QString()) != 0) state.SkipWithError("the bomb was unpacked");
    }
}
BENCHMARK(BM_BombRefused)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: the cap's 64 MB written to a file as plain writes.
void BM_CapWrittenPlainly(benchmark::State &state)
{
    QTemporaryDir folder;
    const QByteArray block(64 * 1024, '\0');
    for (auto _ : state) {
        QFile file(folder.filePath(QStringLiteral("plain")));
        file.open(QIODevice::WriteOnly);
        for (int i = 0; i < 1024; ++i) file.write(block);
        file.close();
        file.remove();
    }
}
BENCHMARK(BM_CapWrittenPlainly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SilentServerEnded(benchmark::State &state)
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    QObject::connect(&server, &QTcpServer::newConnection, [&server] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    const tav::TransferLimits saved = tav::DownloadLimits();
    tav::TransferLimits limits;
    limits.stallMs = 200;
    tav::SetDownloadLimits(limits);
    QTemporaryDir folder;
    const QString url = QStringLiteral("http://127.0.0.1:%1/silent").arg(server.serverPort());
    double periods = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (tav::TransferToFile(url, folder.filePath(QStringLiteral("f"))).outcome != tav::TransferOutcome::Stalled)
            state.SkipWithError("the transfer was not ended by the stall rule");
        periods += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                   limits.stallMs;
    }
    state.counters["stall_periods"] = periods / double(state.iterations());
    tav::SetDownloadLimits(saved);
}
BENCHMARK(BM_SilentServerEnded)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The unzip library is the build folder's, as the updater beside it loads it.
    tav::SetProgramFolder(QCoreApplication::applicationDirPath());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
