// Form5, the Massive Edit dialog: asks for the column and the new value of a
// bulk edit of the ticked tracks. It writes nothing: "Update" answers the
// chosen column and the value, untouched (Answer); Cancel and the close box
// answer nothing. The field
// list holds only the MediaFiles columns a bulk edit may write (no name
// ending in "ID") and takes no typed text.
#pragma once

#include <optional>
#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class TavButton;
class ucGradContainer;

// What "Update" answers: the column to write and its new value, as typed.
struct MassEditChoice {
    QString field;
    QString value;
};

class Form5 : public QDialog {
    Q_OBJECT
public:
    // Reads the column names of the catalogue's MediaFiles table.
    explicit Form5(const QString& catalogue, QWidget* parent = nullptr);

    // The column and value chosen by "Update"; nothing until then.
    const std::optional<MassEditChoice>& Answer() const { return answer_; }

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

    std::optional<MassEditChoice> answer_;
};
