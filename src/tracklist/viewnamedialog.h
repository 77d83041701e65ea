// Form11: "Save Current View As", the modal window that asks for a view
// name. The name box drops the characters \ / : * < > | as they are typed
// or pasted; Enter acts as OK. OK answers the text, untrimmed (Answered,
// Answer); Cancel answers nothing.
#pragma once

#include <optional>
#include <QDialog>

class QLabel;
class QLineEdit;
class TavButton;

class Form11 : public QDialog {
    Q_OBJECT
public:
    using AnswerType = QString;

    explicit Form11(QWidget* parent = nullptr);

    // The name given by OK; nothing until then.
    const std::optional<QString>& Answer() const { return answer_; }

    void Text1_KeyPress(int& KeyAscii);
    void TavButton1_Click(); // OK
    void TavButton2_Click(); // Cancel

    QLabel* Label1;
    QLineEdit* Text1;
    TavButton* TavButton1;
    TavButton* TavButton2;

signals:
    void Answered(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Unload();

    std::optional<QString> answer_;
};
