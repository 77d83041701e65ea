// Form23: the Replace Path dialog. It asks for the part of a folder to
// replace and what to put in its place, with an explanation and an example.
// "&OK" stores both texts as typed in ReplaceOldPath and ReplaceNewPath;
// "&Cancel" and the close box store nothing. A fresh dialog per showing.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class TavButton;
class ucGradContainer;

class Form23 : public QDialog {
    Q_OBJECT
public:
    explicit Form23(QWidget* parent = nullptr);

    void TavButton1_Click(); // OK
    void TavButton2_Click(); // Cancel

    ucGradContainer* ucGradContainer1;
    QLabel* Label3; // explanation
    QLabel* Label4; // example
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Text1[2]; // old part, new part
    TavButton* TavButton1;
    TavButton* TavButton2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
};
