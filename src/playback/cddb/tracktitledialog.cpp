/*
 * Edits the title of one grid row: the constructor copies the cell into the text box, and OK
 * writes the box back. The constructor does not run Form_Load, so the creator must call it to get
 * the centring, skin and translation. The grid is only pointed to, not owned, and has to outlive
 * the dialog.
 */
#include "tracktitledialog.h"

#include "formhooks.h"
#include "grid/rozadgridcontrol.h"
#include "lookvalues.h"
#include "translate.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

Form7::Form7(RozadGridControl* grid, int row, QWidget* parent) : QDialog(parent), grid_(grid), row_(row) {
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("Track Title"));
    setFixedSize(380, 110);
    Label1 = new QLabel(QStringLiteral("Enter New Track Name:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(10, 10, 360, 20);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(10, 34, 360, 24);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(190, 72, 85, 27);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(285, 72, 85, 27);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // Rows count from 1; without a grid or with a row outside it the box stays empty.
    if (grid_ && row_ >= 1 && row_ <= grid_->Rows())
        Text1->setText(grid_->CellText(row_, QStringLiteral("Track")));
}

void Form7::Form_Load() {
    FormHooks::CenterForm(this);
    FormHooks::ApplySkinToForm(this);
    TranslateForm(this, Current_Language);
}

void Form7::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Text1->setFocus();
    // With the old title selected, typing replaces it at once.
    Text1->selectAll();
}

void Form7::cmdOK_Click() {
    // The row is checked again because the grid may have changed since the dialog was built; if
    // the row is gone, nothing is written.
    if (grid_ && row_ >= 1 && row_ <= grid_->Rows()) {
        // A blank title becomes a numbered one, "Track 7" for TrackNo 7. Trimming serves this test
        // only: other text is stored with its outer blanks.
        if (Text1->text().trimmed().isEmpty())
            Text1->setText(QStringLiteral("Track ") + grid_->CellText(row_, QStringLiteral("TrackNo")));
        grid_->setCellText(row_, QStringLiteral("Track"), Text1->text());
    }
    accept();
}

void Form7::cmdCancel_Click() {
    reject();
}
