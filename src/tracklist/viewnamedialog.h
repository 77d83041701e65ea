// Form11: "Save Current View As", the modal window that asks for a view
// name. The name box drops the characters \ / : * < > | as they are typed
// or pasted; Enter acts as OK. OK hands the text, untrimmed, back in
// NewViewName; Cancel leaves NewViewName as the caller set it (empty).
#pragma once

#include <QDialog>

// The name given by the last OK; the caller empties it before showing the dialog.
extern QString NewViewName;

class QLabel;
class QLineEdit;
class TavButton;

class Form11 : public QDialog {
    Q_OBJECT
public:
    explicit Form11(QWidget* parent = nullptr);

    void Text1_KeyPress(int& KeyAscii);
    void TavButton1_Click(); // OK
    void TavButton2_Click(); // Cancel

    QLabel* Label1;
    QLineEdit* Text1;
    TavButton* TavButton1;
    TavButton* TavButton2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Unload();
};
