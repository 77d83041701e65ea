// Form7, "Track Title": edits the title of one track of the Add New AudioCD
// window's grid; OK writes it into the grid row given as Tag.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class RozadGridControl;

class Form7 : public QDialog {
    Q_OBJECT
public:
    Form7(RozadGridControl* grid, int row, QWidget* parent = nullptr);

    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    QString Tag() const { return QString::number(row_); }

    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    RozadGridControl* grid_;
    int row_;
};
