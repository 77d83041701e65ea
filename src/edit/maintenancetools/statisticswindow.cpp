/*
 * Shows a modal, fixed-size list of category and quantity pairs. The constructor builds the list
 * with no rows; each AddLine call then appends one, so rows stand in call order. A click on the
 * button and the Return or Enter key both end in the same handler, which accepts the dialog.
 */
#include "statisticswindow.h"

#include "button/tavbutton.h"
#include "dialogparts.h"
#include "gradcontainer/ucgradcontainer.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>

Form22::Form22(QWidget* parent) : QDialog(parent) {
    using namespace DialogParts;
    setObjectName(QStringLiteral("Form22"));
    setWindowTitle(QStringLiteral("Statistics"));
    setModal(true);
    setFixedSize(320, 236);

    ucGradContainer1 = Background(this);
    ListView1 = new QTreeWidget(ucGradContainer1);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(12, 12, 296, 172);
    ListView1->setColumnCount(2);
    ListView1->setHeaderLabels({QStringLiteral("Category"), QStringLiteral("Quantity")});
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // A tree's header stretches its last section by default, which would override the 110 pixels
    // set for column 1; with that off, column 0 takes the remaining width.
    ListView1->header()->setStretchLastSection(false);
    ListView1->header()->resizeSection(1, 110);
    // The right edge, 222 + 86 = 308, lines up with the list's, 12 + 296.
    TavButton2 = Button(ucGradContainer1, "TavButton2", QStringLiteral("OK"), QRect(222, 196, 86, 26));
    TavButton2->setDisplayAsDefault(true);
    connect(TavButton2, &TavButton::Click, this, &Form22::TavButton2_Click);

    Dress(this);
}

void Form22::AddLine(const QString& category, const QString& quantity) {
    // Passing the list as parent appends the item and hands over its ownership, so nothing here
    // deletes it.
    auto* item = new QTreeWidgetItem(ListView1);
    item->setText(0, category);
    item->setText(1, quantity);
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
}

void Form22::TavButton2_Click() {
    accept();
}

void Form22::keyPressEvent(QKeyEvent* event) {
    // "OK" is the default button; the dialog's own default handling knows only push buttons.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        TavButton2_Click();
        return;
    }
    // Other keys keep QDialog's handling, so Escape still rejects the dialog.
    QDialog::keyPressEvent(event);
}
