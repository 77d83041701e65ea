// Form23: the Replace Path dialog. It asks for the part of a folder to
// replace and what to put in its place, with an explanation and an example.
// "&OK" answers both texts as typed (Answered, Answer); "&Cancel" and the
// close box answer nothing. A fresh dialog per showing.
#pragma once

#include "folderdialogresults.h"

#include <optional>
#include <QDialog>

class QLabel;
class QLineEdit;
class TavButton;
class ucGradContainer;

class Form23 : public QDialog {
    Q_OBJECT
public:
    using AnswerType = PathReplacement;

    explicit Form23(QWidget* parent = nullptr);

    // The parts given by OK; nothing until then.
    const std::optional<PathReplacement>& Answer() const { return answer_; }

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

signals:
    void Answered(const PathReplacement& parts);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();

    std::optional<PathReplacement> answer_;
};
