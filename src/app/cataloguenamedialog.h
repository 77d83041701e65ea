// Form13: the catalogue-name dialog of New Database and Save Database As.
// It is shown modally and unloads itself on every exit, so each use starts
// from the designed state. It answers the typed name (Answered, Answer) by
// the button of its mode: "OK" in New Database mode, "Save" in the designed
// mode; a cancelled dialog answers nothing.
#pragma once

#include <optional>
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class TavButton;
class ucGradContainer;

class Form13 : public QDialog {
    Q_OBJECT
public:
    using AnswerType = QString;

    explicit Form13(QWidget* parent = nullptr);

    // The name confirmed by Save or OK; nothing until then.
    const std::optional<QString>& Answer() const { return answer_; }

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

signals:
    void Answered(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Hands the typed name back (false while the name is refused).
    bool Confirm();
    void Unload();

    std::optional<QString> answer_;
};
