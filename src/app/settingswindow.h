// Form17: the Settings window. Four pages behind a tab strip: the grid's
// shown columns and their order ("columns"), the language, program font,
// skin and date format ("appearance"), the scan patterns ("files") and the
// automatic update check ("other"). OK applies the pages (options.ini is
// written at once, the other settings at shutdown); Cancel discards them,
// except a font chosen with Choose Font, which is in use at once.
#pragma once

#include <QDialog>
#include <QPointer>

class Form1;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class TavButton;
class b8WinTabs;

class Form17 : public QDialog {
    Q_OBJECT
public:
    explicit Form17(Form1* mainWindow, QWidget* parent = nullptr);

    // Selects the page of the tab key; Index is the tab's position from 0.
    Q_INVOKABLE void b8WinTabs1_Click(const QString& sTab, int Index);
    void SetAllFields();
    void FORM_LOAD_OLD();
    void SAVE_COMMAND_OLD();
    void RestoreDefaultSettings();

    // Handlers.
    void Form_Load();
    void Command1_Click();    // OK
    void TavButton11_Click(); // Cancel
    void TavButton1_Click();  // add the selected column
    void TavButton4_Click();  // add every column
    void TavButton5_Click();  // remove the selected shown column
    void TavButton6_Click();  // remove every shown column
    void TavButton7_Click();  // move up
    void TavButton8_Click();  // move down
    void TavButton3_Click();  // Choose Font
    void TavButton10_Click(); // add the typed extension
    void TavButton9_Click();  // remove the selected extension
    void TavButton2_Click();  // remove every extension
    void Combo3_Click();      // a language was selected

    // The field names of the shown list, in order.
    QStringList ShownColumns() const;
    // The texts of the scan pattern list, in order.
    QStringList ScanPatterns() const;

    // Controls (objectName = the design name).
    b8WinTabs* b8WinTabs1 = nullptr;
    QWidget* Picture2 = nullptr; // page area
    QWidget* Picture1 = nullptr; // columns
    QWidget* Picture3 = nullptr; // appearance
    QWidget* Picture6 = nullptr;
    QWidget* Picture4 = nullptr; // files
    QWidget* Picture5 = nullptr; // other
    QTreeWidget* ListView1 = nullptr;
    QTreeWidget* ListView2 = nullptr;
    QTreeWidget* ListView3 = nullptr;
    TavButton* TavButton1 = nullptr;
    TavButton* TavButton2 = nullptr;
    TavButton* TavButton3 = nullptr;
    TavButton* TavButton4 = nullptr;
    TavButton* TavButton5 = nullptr;
    TavButton* TavButton6 = nullptr;
    TavButton* TavButton7 = nullptr;
    TavButton* TavButton8 = nullptr;
    TavButton* TavButton9 = nullptr;
    TavButton* TavButton10 = nullptr;
    TavButton* TavButton11 = nullptr;
    TavButton* Command1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QComboBox* Combo1 = nullptr; // date formats
    QComboBox* Combo2 = nullptr; // skins
    QComboBox* Combo3 = nullptr; // languages
    QCheckBox* Check1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closing by the title bar unloads the window, as Cancel does.
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void setButtonIcons();
    void markShownColumns();
    // Appends a shown column (by field name) unless it is there.
    void addShown(const QString& name);
    void setShown(const QStringList& names, int selected);
    void Unload();

    QPointer<Form1> main_;
    // Current_Language when the window loaded.
    QString loadedLanguage_;
};

// Makes the Settings window available by name ("Form17") for the main window.
void RegisterForm17(Form1* mainWindow);
