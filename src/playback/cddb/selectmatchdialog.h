// frmSelectMatch: lets the user choose one of several CDDB matches for a CD.
// A fresh instance per showing; SelectedMatch is 1-based, 0 when cancelled.
#pragma once

#include "cddbqueryresponse.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class frmSelectMatch : public QDialog {
    Q_OBJECT
public:
    explicit frmSelectMatch(QWidget* parent = nullptr);

    void setQueryResponse(const cFreeDbQRes& response);
    int SelectedMatch() const { return selected_; }

    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();

    QLabel* lblInfo = nullptr;
    QListWidget* lstMatches = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    cFreeDbQRes response_;
    int selected_ = 0;
};
