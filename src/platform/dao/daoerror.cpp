/*
 * Builds the errors the layer throws. A factory pairs a fixed number with its text, puts in the
 * file name, table name or SQL it was given, and returns the object by value, so the throw stands
 * at the place that found the failure. Number and description are kept apart for code that tests
 * the number, and are also joined as the text of the base class.
 */
#include "dao/daoerror.h"

namespace dao {

// The joined text goes to runtime_error in UTF-8, so a handler that knows just std::exception
// still shows "3021 No current record.". The description is filled in by the last arg(), so a "%1"
// inside a file name or a statement stays as it is and is not taken for a placeholder.
DaoError::DaoError(int number, const QString& description)
    : std::runtime_error(QStringLiteral("%1 %2").arg(number).arg(description).toStdString()), number_(number),
      description_(description) {}

DaoError DaoError::noCurrentRecord() {
    return DaoError(3021, QStringLiteral("No current record."));
}

DaoError DaoError::itemNotFound() {
    return DaoError(3265, QStringLiteral("Item not found in this collection."));
}

DaoError DaoError::fileNotFound(const QString& file) {
    return DaoError(3024, QStringLiteral("Could not find file '%1'.").arg(file));
}

DaoError DaoError::fileInUse(const QString& file) {
    // The path in a paragraph of its own: a long one wraps no words under the number a message
    // starts with.
    return DaoError(3045, QStringLiteral("Could not use the file: another program has it open.\n\n%1\n\n"
                                         "Close the file in that program, then try again.")
                              .arg(file));
}

DaoError DaoError::notValidPassword() {
    return DaoError(3031, QStringLiteral("Not a valid password."));
}

DaoError DaoError::fieldTooSmall() {
    return DaoError(
        3163, QStringLiteral("The field is too small to accept the amount of data you attempted to add. "
                             "Try inserting or pasting less data."));
}

DaoError DaoError::readOnly() {
    return DaoError(3027, QStringLiteral("Cannot update. Database or object is read-only."));
}

// Quotes at most the first 200 characters of the statement, which keeps the message readable; a
// shorter statement appears whole.
DaoError DaoError::syntax(const QString& sql) {
    return DaoError(3075, QStringLiteral("Syntax error in query expression '%1'.").arg(sql.left(200)));
}

DaoError DaoError::afterEnd() {
    return DaoError(3142, QStringLiteral("Characters found after end of SQL statement."));
}

DaoError DaoError::objectClosed() {
    return DaoError(3420, QStringLiteral("Object invalid or no longer set."));
}

DaoError DaoError::noTransaction() {
    return DaoError(3034,
                    QStringLiteral("You tried to commit or rollback a transaction without first beginning a "
                                   "transaction."));
}

DaoError DaoError::conversion() {
    return DaoError(3421, QStringLiteral("Data type conversion error."));
}

DaoError DaoError::notEditing() {
    return DaoError(3020, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
}

DaoError DaoError::tableNotFound(const QString& name) {
    return DaoError(3078,
                    QStringLiteral("The database engine cannot find the input table or query '%1'. Make sure "
                                   "it exists and that its name is spelled correctly.")
                        .arg(name));
}

DaoError DaoError::alreadyExists(const QString& name) {
    return DaoError(3010, QStringLiteral("Table '%1' already exists.").arg(name));
}

} // namespace dao
