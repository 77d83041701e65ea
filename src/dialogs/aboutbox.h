// frmAbout: the about box. Title, version and icon of the program and a mail
// link to the maker's support address; opened modally from the Help menu,
// the toolbar and the position slider.
#pragma once

#include <QDialog>

class QLabel;
class TavButton;
class ucGradContainer;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    // Shows the about box modally and unloads it when it closes.
    static void ShowModal(QWidget* owner = nullptr);

    void Form_Load();
    void Command1_Click();
    void Label4_Click();

    ucGradContainer* ucGradContainer1;
    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    TavButton* Command1;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};
