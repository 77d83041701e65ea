// Form9: "Advanced Search", the window where up to five conditions on the
// catalogue's columns are put together, their tracks listed in the window's
// own grid and then handed to the main window's list. One instance, loaded
// on first use; closing it only hides it (rows, results and status stay)
// until the program marks its Tag for the exit. It reads the catalogue
// that is open when it works, and holds no connection to it in between.
#pragma once

#include "dao/datacontrol.h"
#include "grid/vbalimagelist.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

class AdvancedSearchHost;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QStatusBar;
class RozadGridControl;
class TavButton;
class ucGradContainer;

class Form9 : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRows = 5;

    explicit Form9(AdvancedSearchHost& host, QWidget* parent = nullptr);
    ~Form9() override;

    // ---- Public procedures of the window
    // The result grid takes the font of Frame2.
    void UpdateFonts();
    // "CHECK" 8, "UNCHECK" 9; no value for any other key.
    QVariant iconIndexForKey(const QString& sKey) const;
    bool IsGridRowSelected(int sRow) const;
    void setGRID();
    // Fills the result grid with the tracks of the WHERE text; false (message shown, the
    // previous result kept) when the query cannot run.
    bool UpdateRecords_RozadGrid(const QString& sWHEREcluse);
    // 1 text (memo too), 2 numeric, 3 date, 4 Yes/No, 0 other or no such column.
    int GetFieldType(const QString& sName) const;
    // Builds SearchWhere and SearchDisplay from the rows and returns the WHERE text. A value
    // that does not fit its column is reported and gives empty texts.
    QString BuildSearchCondition();
    const QString& SearchWhere() const { return SearchWhere_; }
    const QString& SearchDisplay() const { return SearchDisplay_; }
    // The catalogue file the window reads.
    const QString& Catalogue() const { return catalogue_; }
    // The first panel of the status bar.
    QString StatusText() const;

    // ---- Handlers
    void Combo1_Click(int Index);
    void Combo2_Click(int Index);
    void Text1_GotFocus(int Index);
    void Text1_KeyPress(int Index, int& KeyAscii);
    void Search_Click();           // TavButton2
    void ShowInMainWindow_Click(); // TavButton3
    void ClearConditions_Click();  // TavButton4
    void Cancel_Click();           // TavButton1

    // ---- Controls (objectName = design name)
    ucGradContainer* ucGradContainer1 = nullptr;
    ucGradContainer* Frame1 = nullptr; // "Filter"
    QComboBox* Combo1[kRows] = {};     // fields
    QComboBox* Combo2[kRows] = {};     // operators
    QLineEdit* Text1[kRows] = {};      // values
    QComboBox* Combo3[kRows] = {};     // connectors to the row below
    TavButton* TavButton2 = nullptr;   // Search
    TavButton* TavButton3 = nullptr;   // Apply Filter
    TavButton* TavButton4 = nullptr;   // Clear Filter
    TavButton* TavButton1 = nullptr;   // Cancel
    RozadGridControl* RozadGrid1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QFrame* Frame2 = nullptr; // hidden: carries the program font

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void buildControls();
    // Reads the columns of the open catalogue again when it is not the one read last, and
    // gives the field lists its columns (a row keeps its column when the new one has it).
    void followCatalogue();
    // Widens the operator lists to their longest entry, taking the room from the value boxes.
    void fitOperatorLists();
    void fillFieldLists();
    void setStatusText(const QString& text);
    // Empties the grid and disables "Apply Filter": no result is shown.
    void clearResult();

    AdvancedSearchHost& host_;
    dao::DataControl Data1_{QStringLiteral("MediaFiles")};
    dao::DataControl Data11_;
    vbalImageList ilsIcons_;
    QLabel* statusPanel_ = nullptr;

    QString SearchWhere_;
    QString SearchDisplay_;
    QString catalogue_;
    QStringList fieldNames_;         // the MediaFiles columns offered, in table order
    QHash<QString, int> fieldTypes_; // their engine type codes
    int resultRows_ = 0;             // rows of the last query that ran
    bool refused_ = false;           // the last build refused a value
    bool busy_ = false;
};
