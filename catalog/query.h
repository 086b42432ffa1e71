#pragma once
// A query in the manner of the catalogue's datasets: set the statement, open
// it, read fields by name while moving over the rows, or insert and edit rows
// and post them. Every value reaches the database as a bound parameter ("?"
// in the statement), never as text pasted into it.
//
// Open reads every row at once, so the record count is the number of rows
// read and the file is not held while the caller works through them.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <vector>

namespace tav {

class TConnection;
class TQuery;

enum class DataSetState { Inactive, Browse, Insert, Edit };

// One column of a query's current row. Reads give the empty value when the
// query has no current row; writes need the Insert or Edit state.
class TField {
public:
    TField(TQuery &query, int index) : query_(&query), index_(index) {}

    QVariant Value() const;
    bool IsNull() const;
    QString AsString() const;
    // Whole numbers as stored; a text must be a whole number (EConvertError).
    int AsInteger() const;
    double AsFloat() const;
    QByteArray AsBytes() const;

    void SetValue(const QVariant &value);
    // Blob columns: the field takes a file's bytes, or its bytes become a file.
    void LoadFromFile(const QString &path);
    void SaveToFile(const QString &path) const;

private:
    TQuery *query_;
    int index_;
};

class TQuery {
public:
    explicit TQuery(TConnection &connection);

    // Replaces the statement (an open query is closed first). Each "?" in the
    // text takes the next value of params.
    void SetSql(const QString &text, const QVariantList &params = {});

    // Runs a statement that returns rows and reads them all; the first row
    // becomes current.
    void Open();
    // Runs a statement that returns no rows.
    void ExecSql();
    void Close();
    bool Active() const { return state_ != DataSetState::Inactive; }
    DataSetState State() const { return state_; }

    int RecordCount() const { return static_cast<int>(rows_.size()); }
    bool IsEmpty() const { return rows_.empty(); }
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    void First();
    void Next();
    void Last();

    QStringList FieldNames() const { return fields_; }
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    // Throws DatabaseError when the query has no such column.
    TField FieldByName(const QString &name);
    std::optional<TField> FindField(const QString &name);

    // Rows can be inserted, edited and deleted when the statement reads one
    // table: "select * from <table> ...".
    void Insert();
    void Append() { Insert(); }
    void Edit();
    // Writes the inserted or edited row and reads it back, so values the
    // database assigns (an automatic id) can be read at once.
    void Post();
    void Cancel();
    void Delete();
    // Posts a pending row, then reads the statement again and stays on the
    // same row number where possible.
    void Refresh();

private:
    friend class TField;
    QVariant CurrentValue(int index) const;
    void SetBufferValue(int index, const QVariant &value);
    void RequireActive() const;
    void RequireEditable() const;
    void RunSelect();
    std::vector<QVariant> ReadRowById(const QVariant &rowId);

    TConnection *connection_;
    QString sql_;
    QVariantList params_;
    DataSetState state_ = DataSetState::Inactive;
    QStringList fields_;
    std::vector<std::vector<QVariant>> rows_;
    std::vector<QVariant> rowIds_;  // SQLite row ids of an editable statement
    QString table_;                 // the one table of an editable statement
    int current_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    std::vector<QVariant> buffer_;
    std::vector<bool> assigned_;
};

// Runs the statement on the query and gives the column of its first row as
// text, empty when there is no row; the query is closed afterwards.
QString LookupText(TQuery &query, const QString &statement, const QVariantList &params, const QString &column);

}  // namespace tav
