// Chooses a file in an open OpenFileDialog and presses its Open button, as a user who types the
// file's path does.
#pragma once

#include "openfiledialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QString>

// A dialog the choice did not close (a box said why) is closed unanswered, so a test fails where it
// would hang.
inline void ChooseInFileDialog(OpenFileDialog* dialog, const QString& path) {
    dialog->FileName->setText(path);
    dialog->OpenButton->click();
    if (dialog->isVisible()) dialog->reject();
}
