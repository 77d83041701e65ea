/*
 * Builds the numbered errors of the grid and the tree; the factories only return the object, and
 * the caller has to throw it.
 */
#include "controlerror.h"

// The text is held twice: the base class keeps it as UTF-8 for what(), while description_ keeps
// the QString, so Description() needs no conversion.
ControlError::ControlError(int number, const QString& description)
    : std::runtime_error(description.toStdString()), number_(number), description_(description) {}

ControlError ControlError::subscriptOutOfRange() {
    return ControlError(9, QStringLiteral("Subscript out of range"));
}

ControlError ControlError::invalidArgument() {
    return ControlError(5, QStringLiteral("Invalid procedure call or argument"));
}

ControlError ControlError::indexOutOfBounds() {
    return ControlError(35600, QStringLiteral("Index out of bounds"));
}

ControlError ControlError::keyNotUnique() {
    return ControlError(35602, QStringLiteral("Key is not unique in collection"));
}

ControlError ControlError::elementNotFound() {
    return ControlError(35601, QStringLiteral("Element not found"));
}

ControlError ControlError::duplicateKey() {
    return ControlError(457,
                        QStringLiteral("This key is already associated with an element of this collection"));
}
