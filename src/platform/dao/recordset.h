#pragma once

#include "dao/daoconstants.h"
#include "dao/fields.h"
#include <memory>
#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <vector>

namespace dao {

class Connection;

// Rows of a table or a SELECT. A query on one table (no DISTINCT, GROUP BY or aggregate) is
// a dynaset: its keys are read when it opens, each record is fetched when it becomes
// current, and it can be edited. Any other query is read whole and is read-only.
//
// Eof()/Bof() stand for EOF/BOF (EOF is a macro of the C library). RecordCount is exact.
// FindFirst/FindNext/FindLast/FindPrevious take Jet criteria ("ID = 5", "Artist = 'O''Brien'")
// and leave the position unchanged when nothing matches (NoMatch() is then true).
// AddNew fills the counter field at once, so the new ID can be read before Update; counters
// are never reused. After Update of a new record the position stays where it was; the new
// record is added at the end of the rows and LastModified() is its bookmark.
class Recordset {
public:
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    QString Name() const;
    int Type() const;
    bool Updatable() const;
    bool IsOpen() const;

    bool Eof() const;
    bool Bof() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(int rows);
    int RecordCount() const;
    int AbsolutePosition() const; // -1 at EOF/BOF or on a new record
    void SetAbsolutePosition(int position);
    qint64 Bookmark() const;
    void SetBookmark(qint64 bookmark);
    qint64 LastModified() const;

    dao::Fields& Fields();
    Field& Fields(int index) { return Fields().Item(index); }
    Field& Fields(const QString& name) { return Fields().Item(name); }
    Field& operator[](int index) { return Fields().Item(index); }
    Field& operator[](const QString& name) { return Fields().Item(name); }
    QVariant Value(const QString& name) { return Fields().Item(name).Value(); }
    void SetValue(const QString& name, const QVariant& value) { Fields().Item(name).SetValue(value); }

    void AddNew();
    void Edit();
    void Update();
    void CancelUpdate();
    void Delete();
    int EditMode() const; // dbEditNone, dbEditInProgress, dbEditAdd

    void FindFirst(const QString& criteria);
    void FindNext(const QString& criteria);
    void FindLast(const QString& criteria);
    void FindPrevious(const QString& criteria);
    bool NoMatch() const;

    void Requery();
    void Close();

    // The current record's values, each as the UTF-8 text Field::Utf8 gives it (`data` null
    // for a Null), in one call: what a list reads row after row. Valid as Field::Utf8's.
    struct Utf8Text {
        const char* data = nullptr;
        qsizetype size = 0;
    };
    // With `datesAsStored` a date held as text is given as it is stored, for a caller that shows
    // dates in a form of its own (ReadStoredDate reads it; a text that is not in the stored form
    // is no date, and Field::Value gives what it reads as).
    void RecordUtf8(std::vector<Utf8Text>& out, bool datesAsStored = false) const;
    // The form dates are stored in: "yyyy-MM-dd", with " HH:mm:ss" or "THH:mm:ss" after it when
    // the date has a time. False for any other text.
    static bool ReadStoredDate(const char* text, qsizetype size, QDate& date, QTime& time);

    struct Impl;

private:
    friend class Database;
    friend class Field;
    Recordset(std::shared_ptr<Connection> connection, const QString& source, int type, int options);
    QVariant fieldValue(int index) const;
    bool fieldUtf8(int index, const char** data, qsizetype* size) const;
    void setFieldValue(int index, const QVariant& value);
    std::unique_ptr<Impl> d;
};

} // namespace dao
