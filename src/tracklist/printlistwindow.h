// Form21: the hidden window whose list view ListView1 holds the rows of a
// list printout (column headings, items and their sub-items) while the list
// printer draws them. Never shown.
#pragma once

#include <QWidget>

class QTreeWidget;

class Form21 : public QWidget {
    Q_OBJECT
public:
    explicit Form21(QWidget* parent = nullptr);

    // Empties the items and the column headings.
    void Clear();
    // Appends a column heading of that width (screen pixels).
    void AddColumn(const QString& text, int width);
    int ColumnCount() const;

    QTreeWidget* ListView1 = nullptr;
};
