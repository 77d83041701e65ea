#pragma once

#include <QString>

namespace catalogue {

// Where the upgrade check shows its progress. The main window plugs in the
// progress window (Form14) and the start-up splash (Form18); tests record the calls.
class UpgradeProgress {
public:
    virtual ~UpgradeProgress() = default;

    // True while the main window is shown: progress then goes to the progress
    // window, otherwise to the splash window's label.
    virtual bool mainWindowVisible() const = 0;

    // Progress window: bar maximum and value, upper label (Label1) and lower
    // label (Label2); shows the window modeless.
    virtual void showProgress(int max, int value, const QString& title, const QString& message) = 0;

    // Splash window's progress label (Label5).
    virtual void setSplashText(const QString& text) = 0;

    // Lets queued events run, so the windows stay responsive during long work.
    virtual void yield() = 0;

    // Unloads the progress window if it is loaded.
    virtual void closeProgress() = 0;
};

// Shows nothing; for callers without windows.
class SilentProgress : public UpgradeProgress {
public:
    bool mainWindowVisible() const override { return false; }
    void showProgress(int, int, const QString&, const QString&) override {}
    void setSplashText(const QString&) override {}
    void yield() override {}
    void closeProgress() override {}
};

} // namespace catalogue
