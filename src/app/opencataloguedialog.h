// Form16: the Open Database dialog. Lists the catalogue files of the
// Databases folder in a drop-down list and hands the chosen file name back
// in OpenDatabaseName; a cancelled dialog leaves it empty. Shown modally; it
// unloads itself on every exit.
#pragma once

#include <QDialog>

// The name handed back by the last Open; the caller empties it before showing the dialog.
extern QString OpenDatabaseName;

class QComboBox;
class QLabel;
class TavButton;
class ucGradContainer;

class Form16 : public QDialog {
    Q_OBJECT
public:
    explicit Form16(QWidget* parent = nullptr);

    void Form_Load();
    void Form_Activate();
    // The *.mmf files of the Databases folder, by name; the first is selected.
    void FillDatabaseList();
    void cmdOK_Click();
    void cmdCancel_Click();

    ucGradContainer* ucGradContainer1;
    QLabel* Label1;
    QComboBox* Combo1;
    TavButton* cmdOK;
    TavButton* cmdCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Unload();
};
