// Form10: the wait window of every web look-up. It shows what is being looked
// up, two counters, the picture found and a status line; Cancel sets
// WebLookupCancel, and OK (shown over Cancel at the end of a run) closes it.
// At the end of a run with failures it lists them, one line each, in the
// place of the item rows. The look-ups write all of its texts; it is not translated. Shown without
// being modal, so the main window stays usable while a look-up runs.
#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class TavButton;
class ucGradContainer;

// Set by the window's Cancel button, cleared at the start of a run and read
// by the run after each item.
extern bool WebLookupCancel;

// While one lives, keyboard and mouse input reaches the wait window alone
// (when it is loaded) and is dropped for every other window: a look-up's
// request waits with the window movable and its Cancel live, and no other
// command can start meanwhile. `alsoTo`, when given, takes input too, with
// what it holds (the photo picker, while its previews come).
class WaitWindowInputOnly : public QObject {
public:
    explicit WaitWindowInputOnly(QWidget* alsoTo = nullptr);
    ~WaitWindowInputOnly() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> also_;
};

class Form10 : public QWidget {
    Q_OBJECT
public:
    // The window, loaded on first use since it was last unloaded (by OK, by
    // the run, or through its title bar).
    static Form10* Instance();
    static bool IsLoaded();
    static void Unload();

    void Form_Load();
    void Command1_Click();
    void TavButton1_Click();

    // The failures of the run that ended, one line each, in the place of the
    // item rows; none gives the item rows back.
    void ShowFailures(const QStringList& lines);

    ucGradContainer* ucGradContainer1 = nullptr;
    QWidget* Picture1 = nullptr;
    QLabel* Label1[3] = {};
    QLabel* Label2[3] = {};
    QLabel* Label3 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* lbWait = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label100 = nullptr;
    QLabel* Label4 = nullptr;
    QPlainTextEdit* FailureList = nullptr;
    TavButton* Command1 = nullptr;
    TavButton* TavButton1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Form10();
};
