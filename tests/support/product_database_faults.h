#pragma once
// The product database as a program's start may meet it on this machine:
// held by another program, read-only where the start amends it, missing,
// damaged or not a product database at all, each with the message the start
// shows before the program ends.
#include "catalog/product_schema.h"
#include "platform/prompts.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tav::testing {

// Another program holding the database file locked for itself: the sqlite3
// shell in exclusive locking mode inside an exclusive transaction, until
// this goes (its input closed, it ends and lets go). Should the lock fail,
// the shell ends at once.
class HeldByAnotherProgram {
public:
    explicit HeldByAnotherProgram(const QString &database)
    {
        shell_.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), database});
        if (!shell_.waitForStarted(-1)) return;
        shell_.write("PRAGMA locking_mode=EXCLUSIVE;\nBEGIN EXCLUSIVE;\n.print held\n");
        while (!shell_.readAllStandardOutput().contains("held") && shell_.state() == QProcess::Running)
            shell_.waitForReadyRead(-1);
        held_ = shell_.state() == QProcess::Running;
    }
    ~HeldByAnotherProgram()
    {
        shell_.closeWriteChannel();
        shell_.waitForFinished(-1);
    }
    bool held() const { return held_; }

private:
    QProcess shell_;
    bool held_ = false;
};

struct ProductDatabaseStartFault {
    const char *name;
    // Makes the fault at the database's path; what it returns keeps the
    // fault while it lives.
    std::function<std::shared_ptr<void>(const QString &database)> make;
    QString message;  // the whole message the start shows
};

inline std::vector<ProductDatabaseStartFault> ProductDatabaseStartFaults()
{
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    return {
        {"held by another program",
         [](const QString &database) -> std::shared_ptr<void> {
             QDir().mkpath(QFileInfo(database).absolutePath());
             CreateProductDatabase(database);
             auto held = std::make_shared<HeldByAnotherProgram>(database);
             EXPECT_TRUE(held->held());
             return held;
         },
         QStringLiteral("软件无法启动：产品数据库被占用或只读。")},
        // Root, as the tests run, writes to any file: the file's header asks
        // for a newer writer (format write version 3), which SQLite, like
        // any older writer, only reads. A database from before the template
        // columns, which both programs' starts add.
        {"read-only",
         [](const QString &database) {
             QDir().mkpath(QFileInfo(database).absolutePath());
             CreateProductDatabase(database);
             EXPECT_EQ(QProcess::execute(QStringLiteral("sqlite3"),
                                         {database, QStringLiteral("ALTER TABLE TableSample DROP COLUMN SampleCode")}),
                       0);
             QFile file(database);
             EXPECT_TRUE(file.open(QIODevice::ReadWrite));
             file.seek(18);
             file.write(QByteArray(1, '\x03'));
             return std::shared_ptr<void>();
         },
         QStringLiteral("软件无法启动：产品数据库被占用或只读。")},
        {"missing", [](const QString &) { return std::shared_ptr<void>(); },
         QStringLiteral("软件无法启动：找不到产品数据库文件。")},
        {"not a database",
         [write](const QString &database) {
             write(database, QByteArray(4096, 'x'));
             return std::shared_ptr<void>();
         },
         QStringLiteral("软件无法启动：产品数据库已损坏或不是产品数据库。")},
        {"an empty file",
         [write](const QString &database) {
             write(database, QByteArray());
             return std::shared_ptr<void>();
         },
         QStringLiteral("软件无法启动：产品数据库已损坏或不是产品数据库。")},
        {"a damaged page",
         [](const QString &database) {
             QDir().mkpath(QFileInfo(database).absolutePath());
             CreateProductDatabase(database);
             // The schema page stays whole; a table's page behind it is overwritten.
             QFile file(database);
             EXPECT_TRUE(file.open(QIODevice::ReadWrite));
             file.seek(2 * 4096);
             file.write(QByteArray(64, '\x5A'));
             return std::shared_ptr<void>();
         },
         QStringLiteral("软件无法启动：产品数据库已损坏或不是产品数据库。")},
    };
}

// A message in the program's words: no path, no letters of another language.
inline bool InTheProgramsWords(const QString &text)
{
    static const QRegularExpression latin(QStringLiteral("[A-Za-z/\\\\]"));
    return !text.contains(latin);
}

// A program's start run through to its end: the forms it made, whether its
// window started (it is closed at once), its exit code and error output.
struct StartRun {
    int code = 0;
    bool started = false;
    QStringList created;
    QString errors;
};

template <class Start, class Run>
StartRun RunStartToItsEnd(Start start, Run run)
{
    StartRun result;
    start.splashMilliseconds = 0;
    start.advertBrowser = false;
    start.created = [&result](const QString &name) { result.created << name; };
    start.started = [&result](auto &window) {
        result.started = true;
        QTimer::singleShot(0, &window, [&window] { window.close(); });
    };
    ::testing::internal::CaptureStderr();
    result.code = run(std::move(start));
    result.errors = QString::fromStdString(::testing::internal::GetCapturedStderr());
    return result;
}

// The start ended before its window showed, told once in the program's own
// words by an error box, the database's path on the error output alone.
inline void ExpectEndedInTheProgramsWords(const StartRun &run, const ScriptedPrompts &prompts,
                                          const ProductDatabaseStartFault &fault, const QString &database)
{
    EXPECT_EQ(run.code, 1);
    EXPECT_FALSE(run.started);
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].kind, QStringLiteral("error"));
    EXPECT_EQ(prompts.records[0].text, fault.message);
    EXPECT_TRUE(InTheProgramsWords(prompts.records[0].text));
    EXPECT_TRUE(run.errors.contains(database)) << run.errors.toStdString();
}

}  // namespace tav::testing
