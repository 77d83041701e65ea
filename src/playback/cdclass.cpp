#include "cdclass.h"

QString CDClass::stopCD() {
    sent_.append(QStringLiteral("stop cd"));
    return QString();
}

QString CDClass::closeAll() {
    sent_.append(QStringLiteral("close all"));
    return QString();
}
