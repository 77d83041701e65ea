// Chooses a file in an open QFileDialog and presses its Open (or Save) button, as a user who types
// the name does.
#pragma once

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QString>

// The name goes straight into the dialog's name box. QFileDialog::selectFile leaves that box as it
// is once the box has the keyboard focus, and a shown dialog gives it the focus when the window
// system activates it, which a loaded machine may do before the test's turn: the dialog then
// accepts nothing and waits for ever. A dialog the choice did not close is closed unanswered, so a
// test fails where it would hang.
inline void ChooseInFileDialog(QFileDialog* dialog, const QString& path) {
    const QFileInfo file(path);
    dialog->setDirectory(file.absolutePath());
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(file.fileName());
    static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept, which checks the name
    if (dialog->isVisible()) dialog->reject();
}
