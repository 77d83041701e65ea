// Form14: the progress window of long operations. It has no logic of its
// own: the caller sets RozadBar1's maximum, the title (Label1) and the
// message (Label2), shows the window without making it modal, updates the
// bar as it goes and unloads the window when it is done. Each use starts
// afresh, since unloading destroys the window.
#pragma once

#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class RozadBar;
class TavButton;
class ucGradContainer;

class Form14 : public QWidget {
    Q_OBJECT
public:
    // The window, loaded on first use since the last Unload.
    static Form14* Instance();
    static bool IsLoaded();
    // Destroys the window if it is loaded.
    static void Unload();

    void Form_Load();

    // For an operation that can stop: a Cancel button under the bar (the window grows to hold
    // it). Cancelled() is true once it was pressed; the operation looks at it as it goes.
    void ShowCancel();
    bool Cancelled() const { return cancelled_; }

    ucGradContainer* ucGradContainer1;
    QLabel* Label1;
    QLabel* Label2;
    RozadBar* RozadBar1;
    TavButton* Command1 = nullptr; // Cancel, once ShowCancel made it

private:
    Form14();
    bool cancelled_ = false;
};

// When a long loop shows its progress: at the first record and then at most every IntervalMs,
// as the scan's window does. A paint of the bar and a run of the events cost more than a
// record, so a loop that shows every record spends its time showing.
class ProgressPace {
public:
    static constexpr int IntervalMs = 100;
    // A loop that must answer within IntervalMs, a step that runs over included, sets a shorter one.
    explicit ProgressPace(int intervalMs = IntervalMs) : interval_(intervalMs) {}
    // True at the first call and then once the interval has passed since it was last true.
    bool Due() {
        if (shown_.isValid() && shown_.elapsed() < interval_) return false;
        shown_.start();
        return true;
    }

private:
    int interval_;
    QElapsedTimer shown_;
};
