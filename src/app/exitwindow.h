// Form15: the hidden exit window. It is loaded at start-up and never shown;
// unloading it runs the program's one exit sequence, whoever asked for the
// end (the main window's exit timer, toolbar button 26, File / Exit).
//
// The sequence runs once. It ends the process itself, so it never returns
// into whatever was running when it started (a long operation that was
// yielding to the event loop does not resume).
#pragma once

#include <functional>
#include <QWidget>

class Form1;
class QLabel;
class QLineEdit;

class Form15 : public QWidget {
    Q_OBJECT
public:
    // A window of its own; with a parent it goes when the parent goes.
    explicit Form15(Form1* mainWindow, QWidget* parent = nullptr);

    // The exit sequence (the unload handler).
    void Form_Unload();

    // How the process ends after the sequence; the default flushes the
    // standard streams and ends at once, without returning to any caller.
    // Tests replace it to watch the end instead.
    using EndProcess = std::function<void(int exitCode)>;
    static EndProcess SetEndProcess(EndProcess end);
    // True once the sequence has started.
    bool Started() const { return started_; }
    // The windows the sequence unloads, in order.
    static QStringList WindowsToUnload();

    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Form1* main_;
    bool started_ = false;
};
