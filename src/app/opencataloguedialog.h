// Form16: the Open Database dialog. Lists the catalogue files of the
// Databases folder in a drop-down list and answers the chosen file name
// (Answered, Answer); a cancelled dialog answers nothing. Shown modally; it
// unloads itself on every exit.
#pragma once

#include <optional>
#include <QDialog>

class QComboBox;
class QLabel;
class TavButton;
class ucGradContainer;

class Form16 : public QDialog {
    Q_OBJECT
public:
    using AnswerType = QString;

    explicit Form16(QWidget* parent = nullptr);

    // The name chosen by OK; nothing until then.
    const std::optional<QString>& Answer() const { return answer_; }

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

signals:
    void Answered(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Unload();

    std::optional<QString> answer_;
};
