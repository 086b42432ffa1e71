/*
 * Holds the product schema script built into the program, splits it into statements, and runs them
 * on a new SQLite file in a single transaction. ProductTableNames reads the created table names
 * from the same split statements, so the names and the database always follow the script's order.
 * Each creation uses its own named connection, which is removed once the work is done.
 */
#include "catalog/product_schema.h"

#include "platform/errors.h"
#include "product_sql.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace tav {

QString ProductSchemaScript()
{
    return QString::fromUtf8(kProductSchemaScript);
}

QStringList ProductTableNames()
{
    // The pattern matches "create table", with an optional "if not exists", at the start of a
    // statement and captures the word that follows; a quoted table name does not match.
    static const QRegularExpression create(QStringLiteral("^\\s*create\\s+table\\s+(?:if\\s+not\\s+exists\\s+)?(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (const QString &statement : SplitSqlScript(ProductSchemaScript())) {
        const QRegularExpressionMatch m = create.match(statement);
        if (m.hasMatch()) names << m.captured(1);
    }
    return names;
}

QStringList SplitSqlScript(const QString &script)
{
    QStringList statements;
    QString current;
    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script.at(i);
        // A line comment is skipped up to its newline, and that newline is kept, so the tokens on
        // either side stay apart.
        if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
            while (i < n && script.at(i) != QLatin1Char('\n'))
                ++i;
            current += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = script.indexOf(QStringLiteral("*/"), i + 2);
            // An unterminated block comment takes the rest of the script; a closed one becomes a
            // space.
            i = end < 0 ? n : end + 1;
            current += QLatin1Char(' ');
            continue;
        }
        // A quoted text is copied whole, so a semicolon inside it, as in 'a;b', does not split the
        // statement.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside the literal is part of it; the loop
            // simply leaves and re-enters the literal.
            current += c;
            ++i;
            while (i < n && script.at(i) != c)
                current += script.at(i++);
            if (i < n)
                current += c;
            continue;
        }
        if (c == QLatin1Char(';')) {
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

void CreateProductDatabase(const QString &path)
{
    // Each call gets its own connection name, so repeated or concurrent calls never share a
    // connection.
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("tav-create-%1").arg(++counter);
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery query(db);
            // All statements run in one transaction: the first failure rolls back what the script
            // did so far, and the error includes the failing statement.
            db.transaction();
            for (const QString &statement : SplitSqlScript(ProductSchemaScript())) {
                if (!query.exec(statement)) {
                    error = query.lastError().text() + QStringLiteral("\n") + statement;
                    break;
                }
            }
            if (error.isEmpty())
                db.commit();
            else
                db.rollback();
            query.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!error.isEmpty())
        throw DatabaseError(QStringLiteral("Cannot create database '%1': %2").arg(path, error));
}

}  // namespace tav
