// The Add Music Files window's results list (ListView1): the rows of a
// ScanResultsModel, shown as a list view in report mode shows them (a header
// "File", "Action", whole rows selected, no grid, one line a row).
//
// A table view over a flat model: every row has the height one line of the
// view's font needs, so appending a row costs the same at the 100,000th as at
// the tenth; a tree view would lay out all its rows again for each append.
#pragma once

#include <QTableView>

class ScanResultsModel;

class ScanResultsView : public QTableView {
    Q_OBJECT
public:
    explicit ScanResultsView(QWidget* parent = nullptr);

    ScanResultsModel& Results() const { return *results_; }
    // Scrolls the last row into view.
    void ShowLastRow();

protected:
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    void fitRowHeight();
    void wholeRowsFromTheTop();

    ScanResultsModel* results_;
};
