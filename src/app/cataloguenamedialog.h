// Form13: the catalogue-name dialog of New Database and Save Database As.
// It is shown modally and unloads itself on every exit, so each use starts
// from the designed state. The name is handed back in NewDatabaseName
// (button "OK", New Database mode) or SaveAsDatabaseName (button "Save",
// the designed mode); a cancelled dialog leaves the result empty.
#pragma once

#include <QDialog>
#include <QString>

// The names handed back by the last OK or Save; the caller empties them before showing the dialog.
extern QString NewDatabaseName;
extern QString SaveAsDatabaseName;

class QLabel;
class QLineEdit;
class TavButton;
class ucGradContainer;

class Form13 : public QDialog {
    Q_OBJECT
public:
    explicit Form13(QWidget* parent = nullptr);

    void Form_Load();
    void Form_Activate();
    // Enter in the name box confirms with the button of the current mode.
    void Text1_KeyPress(int& KeyAscii);
    void TavButton1_Click(); // Save
    void TavButton3_Click(); // OK
    void TavButton2_Click(); // Cancel

    // The designed mode shows "Save"; New Database shows "OK" in its place.
    void SetNewDatabaseMode();

    // A name that stays one file in the Databases folder: no "/" or "\",
    // no "..", no control character. Blanks only is not checked here (the
    // commands take it as cancelled).
    static bool IsValidDatabaseName(const QString& name);

    ucGradContainer* ucGradContainer1;
    QLabel* Label2;
    QLineEdit* Text1;
    TavButton* TavButton1;
    TavButton* TavButton2;
    TavButton* TavButton3;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Hands the typed name back (false while the name is refused).
    bool Confirm(QString& result);
    void Unload();
};
