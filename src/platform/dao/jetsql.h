#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// The translator from the SQL dialect the program writes (Jet) into the SQL of the
// embedded engine. It needs no database, so it can be tested and fuzzed alone.
//
// It works on tokens, never on raw text, so nothing inside a string literal is ever
// changed. Literals are lifted out as bound parameters: the same statement shape with other
// values maps to the same SQL text, which the connection keeps prepared.
namespace dao {

struct JetColumnDef {
    QString name;
    int type = 0;        // dbText, dbLong, ... (daoconstants.h)
    int size = 0;        // characters for dbText; fixed size for the others
    long attributes = 0; // dbAutoIncrField, dbExactTextField
    bool notNull = false;
    bool primaryKey = false;
    bool unique = false;
};

struct JetStatement {
    enum Kind {
        Select,
        Insert,
        Update,
        Delete,
        CreateTable,
        AlterAddColumn,
        AlterAlterColumn,
        AlterDropColumn,
        DropTable,
        CreateIndex,
        DropIndex,
    };
    Kind kind = Select;
    QString sql;                  // engine SQL, '?' for each lifted literal (DML only)
    std::vector<QVariant> params; // values of the '?' in order
    QString table;                // the table the statement is about (single-table forms)

    // SELECT from one table without DISTINCT, GROUP BY or aggregates: its rows can be
    // keyed by rowid, fetched one by one and written back. The parts rebuild the query:
    // "SELECT " + selectList + " FROM " + from + tail.
    bool keyed = false;
    QString qualifier; // name that qualifies the table's rowid (alias or table)
    QString selectList;
    std::vector<QVariant> selectParams;
    QString from;
    QString tail;
    std::vector<QVariant> tailParams;
    bool ordered = false; // the tail has an ORDER BY of its own
    // "... ORDER BY <column> [ASC]" and nothing after it: the column, and the tail without the
    // order (its parameters are the tail's).
    QString orderColumn;
    QString unorderedTail;

    // DDL.
    std::vector<JetColumnDef> columns; // CREATE TABLE, ADD/ALTER COLUMN (one entry)
    QStringList primaryKey;            // table-level PRIMARY KEY columns
    QString column;                    // DROP COLUMN
    QString index;                     // CREATE/DROP INDEX: the index name as written
    bool uniqueIndex = false;
    QStringList indexColumns; // with " DESC" where given
};

class JetSql {
public:
    // Translates one statement; throws DaoError (3142 for a second statement or a NUL,
    // 3075 and others for syntax) before anything runs.
    static JetStatement translate(const QString& jet);

    // Translates a criteria expression (FindFirst "Artist = 'O''Brien'") into an engine
    // expression; literals are appended to params.
    static QString translateExpression(const QString& criteria, std::vector<QVariant>& params);

    // Engine DDL for a table or a column in the layer's declared types and collations.
    static QString createTableSql(const QString& table, const std::vector<JetColumnDef>& columns,
                                  const QStringList& primaryKey = {});
    static QString columnSql(const JetColumnDef& column);

    static QString quoteIdentifier(const QString& name);
    // Type code and size for a Jet type name ("TEXT", 50) -> (dbText, 50); false if unknown.
    static bool typeFromName(const QString& typeName, int sizeArg, int& type, int& size);
    // Fixed size of a non-text type (dbLong -> 4).
    static int defaultSize(int type);
};

} // namespace dao
