// The error a control raises when a caller names a row, column, key or node that is not
// there: a number and a description, as the program's messages show them. Callers that
// "run past errors" catch it and go on with their next step.
#pragma once

#include <QString>
#include <stdexcept>

class ControlError : public std::runtime_error {
public:
    ControlError(int number, const QString& description);

    int Number() const { return number_; }
    QString Description() const { return description_; }

    // The errors the grid and the tree raise.
    static ControlError subscriptOutOfRange(); // 9: a row, column or index outside the list
    static ControlError invalidArgument();     // 5: a key that names nothing
    static ControlError indexOutOfBounds();    // 35600: a node number outside the list
    static ControlError keyNotUnique();        // 35602: a node key that is already used
    static ControlError elementNotFound();     // 35601: a relative node that does not exist
    static ControlError duplicateKey();        // 457: a column key that is already used

private:
    int number_;
    QString description_;
};
