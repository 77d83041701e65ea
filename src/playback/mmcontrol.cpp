#include "mmcontrol.h"

void MMControl::setCommand(const QString& command) {
    command_ = command;
    history_.append(command);
}
