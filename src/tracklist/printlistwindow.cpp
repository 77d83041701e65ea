/*
 * Holds a flat table whose columns are appended one by one, starting from the empty state the
 * constructor sets through Clear.
 */
#include "printlistwindow.h"

#include <QHeaderView>
#include <QTreeWidget>

Form21::Form21(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form21"));
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    // The widths are the printout's: nothing may stretch them.
    ListView1->header()->setStretchLastSection(false);
    Clear();
}

void Form21::Clear() {
    ListView1->clear();
    ListView1->setColumnCount(0);
}

void Form21::AddColumn(const QString& text, int width) {
    const int c = ListView1->columnCount();
    // The old count is the new column's index; the column must exist before its text and width are
    // set.
    ListView1->setColumnCount(c + 1);
    ListView1->headerItem()->setText(c, text);
    ListView1->header()->resizeSection(c, qMax(0, width));
}

int Form21::ColumnCount() const {
    return ListView1->columnCount();
}
