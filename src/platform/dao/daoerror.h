#pragma once

#include <QString>
#include <stdexcept>

namespace dao {

// Every failure of the layer: a number and a text as the program's messages show them
// ("3021 No current record.").
class DaoError : public std::runtime_error {
public:
    DaoError(int number, const QString& description);

    int number() const { return number_; }
    QString description() const { return description_; }

    // The usual errors, with their texts.
    static DaoError noCurrentRecord();                  // 3021
    static DaoError itemNotFound();                     // 3265
    static DaoError fileNotFound(const QString& file);  // 3024
    static DaoError fileInUse(const QString& file);     // 3045
    static DaoError notValidPassword();                 // 3031
    static DaoError fieldTooSmall();                    // 3163
    static DaoError readOnly();                         // 3027
    static DaoError syntax(const QString& sql);         // 3075
    static DaoError afterEnd();                         // 3142
    static DaoError objectClosed();                     // 3420
    static DaoError noTransaction();                    // 3034
    static DaoError conversion();                       // 3421
    static DaoError notEditing();                       // 3020
    static DaoError tableNotFound(const QString& name); // 3078
    static DaoError alreadyExists(const QString& name); // 3010

private:
    int number_;
    QString description_;
};

} // namespace dao
