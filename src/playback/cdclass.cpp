#include "cdclass.h"

QString CDClass::stopCD() {
    sent_.append(QStringLiteral("stop cd"));
    return QString();
}

QString CDClass::closeAll() {
    sent_.append(QStringLiteral("close all"));
    return QString();
}

QString MciClose(const QString&) {
    // No file device is opened yet, so there is nothing to close.
    return QStringLiteral("Success");
}
