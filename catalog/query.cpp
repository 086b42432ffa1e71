/*
 * Runs statements on a Qt SQL connection in the manner of a dataset. SetSql stores the statement
 * and its bound values, and Open copies every result row into memory. First, Next and Last then
 * move a row index over that copy. A TField is just the query and a column index, so it reads
 * through CurrentValue and writes through SetBufferValue. It therefore sees the edit buffer while
 * the query is in Insert or Edit, and the stored row otherwise. When the statement has the
 * editable shape, each row's SQLite rowid is read too, and Post and Delete use it to find the row
 * again.
 */
#include "catalog/query.h"

#include "catalog/connection.h"
#include "catalog/database_faults.h"
#include "platform/errors.h"
#include "platform/file_writing.h"
#include "platform/numbers.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <limits>

namespace tav {

namespace {

// Column alias under which an editable statement also reads each row's id.
const QString kRowIdField = QStringLiteral("tav_rowid");

// "select * from <table>" optionally followed by where/order/limit: the one
// shape whose rows can be written back, because each row comes from one
// table and can be found again by its row id.
const QRegularExpression &EditableSelect()
{
    // Capture 1 is the bare table name and capture 2 is everything from the first
    // where/order/limit on, kept as written. A join, a column list or a quoted table name does not
    // match, so such a query stays read-only.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*select\s+\*\s+from\s+([A-Za-z_][A-Za-z0-9_]*)((?:\s+(?:where|order|limit)\b.*)?)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re;
}

QString Quoted(const QString &identifier)
{
    // Used only for table_, which the regex limits to letters, digits and underscores, and for
    // column names from the result record.
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

// The statement and the database's own words are the error's account, for
// the error output; the person is told the fault in the program's words.
[[noreturn]] void Fail(const QSqlQuery &query, const QString &statement)
{
    // Trimmed so the single newline added below is the only break between the driver's words and
    // the statement.
    const QString words = query.lastError().text().trimmed();
    throw DatabaseError(words + QStringLiteral("\n") + statement, StatementFaultMessage(words));
}

void Execute(QSqlQuery &query, const QString &statement, const QVariantList &params)
{
    // A statement that fails to prepare is reported before any value is bound. Values bind by
    // position, in list order, one for each '?'.
    if (!query.prepare(statement))
        Fail(query, statement);
    for (const QVariant &value : params)
        query.addBindValue(value);
    if (!query.exec())
        Fail(query, statement);
}

// Saturates instead of wrapping: 3000000000 gives 2147483647 and -3000000000 gives -2147483648.
int ClampToInt(long long v)
{
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

// ---- TField ----------------------------------------------------------------

QVariant TField::Value() const
{
    // Every read goes through the query at call time, so a TField kept across Next reflects the
    // row that is current now, not the one current when it was looked up.
    return query_->CurrentValue(index_);
}

bool TField::IsNull() const
{
    return Value().isNull();
}

QString TField::AsString() const
{
    const QVariant v = Value();
    if (v.isNull())
        return QString();
    // Blob bytes are decoded as UTF-8 rather than by QVariant's own conversion.
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

int TField::AsInteger() const
{
    const QVariant v = Value();
    if (v.isNull())
        return 0;
    // Integers and booleans are clamped into int range (true gives 1) and floating values go
    // through Trunc. Any other type, such as text or bytes, goes through its AsString form into
    // StrToInt.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return ClampToInt(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Trunc(v.toDouble());
    default:
        return StrToInt(AsString());
    }
}

double TField::AsFloat() const
{
    const QVariant v = Value();
    if (v.isNull())
        return 0.0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    default: {
        const QString text = AsString();
        bool ok = false;
        // The text is trimmed before parsing, so " 2.5 " gives 2.5. An empty or non-numeric text
        // throws, and the message quotes the untrimmed text.
        const double d = text.trimmed().toDouble(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
        return d;
    }
    }
}

QByteArray TField::AsBytes() const
{
    const QVariant v = Value();
    if (v.isNull())
        return QByteArray();
    // Text is encoded as UTF-8, the inverse of AsString, so a string survives AsBytes followed by
    // AsString unchanged.
    if (v.typeId() == QMetaType::QString)
        return v.toString().toUtf8();
    return v.toByteArray();
}

void TField::SetValue(const QVariant &value)
{
    // Throws unless the query is in Insert or Edit. It also marks the column as assigned, and only
    // assigned columns are sent by Post.
    query_->SetBufferValue(index_, value);
}

void TField::LoadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TavError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    SetValue(file.readAll());
}

void TField::SaveToFile(const QString &path) const
{
    FileWriting file(path);
    if (!file.Open())
        throw TavError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.ErrorString()));
    // If Write fails, Commit is not attempted. The first failing step throws with the writer's
    // error text.
    if (!file.Write(AsBytes()) || !file.Commit())
        throw TavError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.ErrorString()));
}

// ---- TQuery ----------------------------------------------------------------

TQuery::TQuery(TConnection &connection) : connection_(&connection) {}

void TQuery::SetSql(const QString &text, const QVariantList &params)
{
    // Closing first drops the old statement's rows and any unposted buffer, so nothing of it can
    // be posted against the new statement.
    Close();
    sql_ = text;
    params_ = params;
}

void TQuery::RunSelect()
{
    // For an editable statement the text run differs from sql_. For example, "select * from
    // TableSample where 0" runs as "select *, rowid as tav_rowid from "TableSample" where 0".
    const QRegularExpressionMatch editable = EditableSelect().match(sql_);
    QString statement = sql_;
    table_.clear();
    if (editable.hasMatch()) {
        table_ = editable.captured(1);
        statement = QStringLiteral("select *, rowid as %1 from %2%3")
                        .arg(kRowIdField, Quoted(table_), editable.captured(2));
    }

    fields_.clear();
    rows_.clear();
    rowIds_.clear();
    {
        QSqlQuery query(connection_->Database());
        // Forward-only is enough because every row is copied out in a single pass.
        query.setForwardOnly(true);
        Execute(query, statement, params_);
        const QSqlRecord record = query.record();
        int columns = record.count();
        if (!table_.isEmpty())
            --columns;  // the row id is the last column
        for (int i = 0; i < columns; ++i)
            fields_ << record.fieldName(i);
        // The hidden rowid is stored apart in rowIds_, so rows_ and rowIds_ stay the same length
        // and index i of one belongs to index i of the other.
        while (query.next()) {
            std::vector<QVariant> row;
            row.reserve(columns);
            for (int i = 0; i < columns; ++i)
                row.push_back(query.value(i));
            rows_.push_back(std::move(row));
            if (!table_.isEmpty())
                rowIds_.push_back(query.value(columns));
        }
        // A fetch error also ends next(), just as the end of the rows does, so the error can only
        // be told apart after the loop.
        if (query.lastError().isValid())
            Fail(query, statement);
    }
    // State must be set before First, because First requires an active query. First then sets row
    // 0, or -1 with Eof for an empty result.
    state_ = DataSetState::Browse;
    First();
}

void TQuery::Open()
{
    // RunSelect does not clear buffer_ or assigned_ itself; Close before it resets them along with
    // the cursor flags.
    Close();
    RunSelect();
}

void TQuery::ExecSql()
{
    // The query is left closed and Inactive: an ExecSql statement keeps no rows.
    Close();
    QSqlQuery query(connection_->Database());
    Execute(query, sql_, params_);
}

void TQuery::Close()
{
    state_ = DataSetState::Inactive;
    fields_.clear();
    rows_.clear();
    rowIds_.clear();
    table_.clear();
    buffer_.clear();
    assigned_.clear();
    current_ = -1;
    eof_ = bof_ = true;
}

void TQuery::RequireActive() const
{
    if (!Active())
        throw DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TQuery::RequireEditable() const
{
    RequireActive();
    // table_ is empty whenever RunSelect found no editable shape.
    if (table_.isEmpty())
        throw DatabaseError(QStringLiteral("Cannot modify a read-only dataset:\n") + sql_);
}

void TQuery::First()
{
    RequireActive();
    // A pending insert or edit is written to the database before the cursor moves; a failure there
    // throws before the cursor changes.
    if (state_ != DataSetState::Browse)
        Post();
    current_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
}

void TQuery::Next()
{
    RequireActive();
    if (state_ != DataSetState::Browse)
        Post();
    bof_ = false;
    // On the last row Next keeps current_ and only sets Eof. So "for (; !Eof(); Next())" visits
    // each row once; with 2 rows it visits 0, then 1, then stops.
    if (current_ + 1 < RecordCount())
        ++current_;
    else
        eof_ = true;
}

void TQuery::Last()
{
    RequireActive();
    if (state_ != DataSetState::Browse)
        Post();
    // On an empty result current_ becomes -1 and both flags are set. Unlike Next, Last sets Eof
    // while still on the last row.
    current_ = RecordCount() - 1;
    bof_ = rows_.empty();
    eof_ = true;
}

TField TQuery::FieldByName(const QString &name)
{
    if (std::optional<TField> field = FindField(name))
        return *field;
    throw DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

std::optional<TField> TQuery::FindField(const QString &name)
{
    for (int i = 0; i < FieldCount(); ++i) {
        // Names match case-insensitively, and the first of two equally named columns wins.
        if (fields_.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return TField(*this, i);
    }
    return std::nullopt;
}

QVariant TQuery::CurrentValue(int index) const
{
    // In Insert the buffer starts all null, so unset columns read null. In Edit the buffer is the
    // row's values with any assignments laid over them.
    if (state_ == DataSetState::Insert || state_ == DataSetState::Edit)
        return buffer_.at(index);
    // An empty result or a cursor at -1 reads as an invalid QVariant, which every TField reader
    // treats as null.
    if (current_ < 0 || current_ >= RecordCount())
        return QVariant();
    return rows_.at(current_).at(index);
}

void TQuery::SetBufferValue(int index, const QVariant &value)
{
    if (state_ != DataSetState::Insert && state_ != DataSetState::Edit)
        throw DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    // at() turns a bad column index into std::out_of_range instead of a write out of bounds.
    buffer_.at(index) = value;
    assigned_.at(index) = true;
}

void TQuery::Insert()
{
    RequireEditable();
    if (state_ != DataSetState::Browse)
        Post();
    // Nothing starts assigned, so Post sends only the columns the caller set, and the database
    // supplies defaults for the rest.
    buffer_.assign(FieldCount(), QVariant());
    assigned_.assign(FieldCount(), false);
    state_ = DataSetState::Insert;
}

void TQuery::Edit()
{
    RequireEditable();
    // Calling Edit again, or during an insert, keeps the current buffer rather than reloading the
    // row.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return;
    if (current_ < 0 || current_ >= RecordCount())
        throw DatabaseError(QStringLiteral("Cannot edit: the dataset has no current record"));
    buffer_ = rows_.at(current_);
    // assigned_ starts all false even though the buffer holds the row, so an update touches only
    // the columns that were set.
    assigned_.assign(FieldCount(), false);
    state_ = DataSetState::Edit;
}

std::vector<QVariant> TQuery::ReadRowById(const QVariant &rowId)
{
    // Plain select * without the rowid alias, copying FieldCount columns, which gives the same
    // layout as rows_. An id that matches no row gives an empty vector.
    const QString statement = QStringLiteral("select * from %1 where rowid = ?").arg(Quoted(table_));
    QSqlQuery query(connection_->Database());
    query.setForwardOnly(true);
    Execute(query, statement, {rowId});
    std::vector<QVariant> row;
    if (query.next()) {
        for (int i = 0; i < FieldCount(); ++i)
            row.push_back(query.value(i));
    }
    return row;
}

void TQuery::Post()
{
    // Post outside Insert and Edit does nothing, which lets Refresh and the cursor moves call it
    // freely.
    if (state_ != DataSetState::Insert && state_ != DataSetState::Edit)
        return;
    QStringList columns;
    QVariantList values;
    for (int i = 0; i < FieldCount(); ++i) {
        if (assigned_.at(i)) {
            columns << Quoted(fields_.at(i));
            values << buffer_.at(i);
        }
    }

    QVariant rowId;
    {
        QSqlQuery query(connection_->Database());
        if (state_ == DataSetState::Insert) {
            QString statement;
            // With nothing assigned, "default values" still creates the row.
            if (columns.isEmpty()) {
                statement = QStringLiteral("insert into %1 default values").arg(Quoted(table_));
            } else {
                QStringList marks;
                for (qsizetype i = 0; i < columns.size(); ++i)
                    marks << QStringLiteral("?");
                // For example, with SampleName and SampleType set: insert into "TableSample"
                // ("SampleName","SampleType") values (?,?).
                statement = QStringLiteral("insert into %1 (%2) values (%3)")
                                .arg(Quoted(table_), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
            }
            Execute(query, statement, values);
            // The new row's rowid, used below to read the stored row back.
            rowId = query.lastInsertId();
        } else {
            rowId = rowIds_.at(current_);
            // An edit with nothing assigned runs no update but still re-reads the row below.
            if (!columns.isEmpty()) {
                QStringList sets;
                for (const QString &c : columns)
                    sets << c + QStringLiteral("=?");
                const QString statement = QStringLiteral("update %1 set %2 where rowid = ?")
                                              .arg(Quoted(table_), sets.join(QLatin1Char(',')));
                // The rowid is appended last so it binds to the where clause's '?', after the
                // values of the set list.
                values << rowId;
                Execute(query, statement, values);
            }
        }
    }

    std::vector<QVariant> row = ReadRowById(rowId);
    if (row.empty())
        row = buffer_;  // read back failed to find it; keep what was written
    if (state_ == DataSetState::Insert) {
        rows_.push_back(std::move(row));
        rowIds_.push_back(rowId);
        // A posted insert is appended at the end whatever the statement's order by, and becomes
        // the current row.
        current_ = RecordCount() - 1;
    } else {
        rows_.at(current_) = std::move(row);
    }
    buffer_.clear();
    assigned_.clear();
    state_ = DataSetState::Browse;
    eof_ = bof_ = false;
}

void TQuery::Cancel()
{
    // Only the buffer is dropped; rows and cursor stay. A cancelled insert leaves nothing behind,
    // because nothing was written.
    if (state_ == DataSetState::Insert || state_ == DataSetState::Edit) {
        buffer_.clear();
        assigned_.clear();
        state_ = DataSetState::Browse;
    }
}

void TQuery::Delete()
{
    RequireEditable();
    // During an insert, Delete only discards the unposted row and touches no database row.
    if (state_ == DataSetState::Insert) {
        Cancel();
        return;
    }
    // A pending edit is discarded, not posted, before the current row is deleted.
    Cancel();
    if (current_ < 0 || current_ >= RecordCount())
        throw DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    {
        QSqlQuery query(connection_->Database());
        Execute(query, QStringLiteral("delete from %1 where rowid = ?").arg(Quoted(table_)), {rowIds_.at(current_)});
    }
    rows_.erase(rows_.begin() + current_);
    rowIds_.erase(rowIds_.begin() + current_);
    // The cursor keeps its index, which now holds the next row, or moves back to the new last row.
    // Deleting index 2 of 3 rows leaves current_ at 1; deleting the only row leaves -1 with both
    // flags set.
    if (current_ >= RecordCount())
        current_ = RecordCount() - 1;
    eof_ = bof_ = rows_.empty();
}

void TQuery::Refresh()
{
    RequireActive();
    Post();
    // The position is kept, not the row itself. After the reread it is clamped to the new count,
    // so position 7 with 5 rows read becomes 4.
    const int keep = current_;
    RunSelect();
    if (keep >= 0 && !rows_.empty()) {
        current_ = std::min(keep, RecordCount() - 1);
        bof_ = current_ == 0;
        eof_ = false;
    }
}

QString LookupText(TQuery &query, const QString &statement, const QVariantList &params, const QString &column)
{
    // Whatever the query held before is replaced, and the query is left closed, so an iteration
    // open on it is lost.
    query.SetSql(statement, params);
    query.Open();
    const QString text = query.IsEmpty() ? QString() : query.FieldByName(column).AsString();
    query.Close();
    return text;
}

}  // namespace tav
