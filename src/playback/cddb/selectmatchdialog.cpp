/*
 * Shows the matches of a query reply in a list and records the chosen one as a number counted from
 * 1. The caller hands over the reply, which fills the list, then runs the dialog and reads the
 * number. List row i stands for match i + 1, so the rows must keep the order of the reply.
 */
#include "selectmatchdialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmSelectMatch::frmSelectMatch(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSelectMatch"));
    setWindowTitle(QStringLiteral("More Than One Matching CD Found:"));
    lblInfo =
        new QLabel(QStringLiteral("More than one entry has been found for your CD.  Select the one which "
                                  "most closely matches:"),
                   this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    lstMatches = new QListWidget(this);
    lstMatches->setObjectName(QStringLiteral("lstMatches"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    // Giving the dialog as parent installs this layout; the button row has no parent until
    // addLayout takes it over.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblInfo);
    layout->addWidget(lstMatches);
    layout->addLayout(buttons);
    resize(460, 280);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(lstMatches, &QListWidget::itemDoubleClicked, this, [this] { cmdOK_Click(); });
}

void frmSelectMatch::setQueryResponse(const cFreeDbQRes& response) {
    // The dialog works on its own copy, so the caller's response need not outlive the call.
    response_ = response;
    Form_Load();
}

void frmSelectMatch::Form_Load() {
    lstMatches->clear();
    for (int i = 1; i <= response_.MatchCount(); ++i)
        lstMatches->addItem(response_.Category(i) + QStringLiteral(": ") + response_.Artist(i) +
                            QLatin1Char(' ') + response_.Title(i));
    // With the first row preselected, pressing OK at once chooses match 1.
    if (lstMatches->count() > 0) lstMatches->setCurrentRow(0);
}

void frmSelectMatch::cmdOK_Click() {
    // currentRow is -1 without a selection, which gives 0 just like a cancel; row 2 gives match 3.
    selected_ = lstMatches->currentRow() >= 0 ? lstMatches->currentRow() + 1 : 0;
    accept();
}

void frmSelectMatch::cmdCancel_Click() {
    // Escape and the window's close button reject without coming through here; a fresh dialog then
    // still holds its initial 0.
    selected_ = 0;
    reject();
}
