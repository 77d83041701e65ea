// Form5, the Massive Edit dialog: asks for the column and the new value of a
// bulk edit of the ticked tracks. It writes nothing: "Update" leaves the
// chosen column in MassEditField and the value, untouched, in MassEditValue;
// Cancel and the close box leave both as the caller emptied them. The field
// list holds only the MediaFiles columns a bulk edit may write (no name
// ending in "ID") and takes no typed text.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class TavButton;
class ucGradContainer;

// The dialog's results; empty means cancelled.
extern QString MassEditField;
extern QString MassEditValue;

class Form5 : public QDialog {
    Q_OBJECT
public:
    // Reads the column names of the catalogue's MediaFiles table.
    explicit Form5(const QString& catalogue, QWidget* parent = nullptr);

    void Form_Activate();
    void TavButton1_Click(); // Update
    void TavButton2_Click(); // Cancel

    ucGradContainer* ucGradContainer1;
    QLabel* Label1;
    QComboBox* Combo2;
    QLabel* Label2;
    QLineEdit* Text1;
    TavButton* TavButton1;
    TavButton* TavButton2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateEnabled();
};
