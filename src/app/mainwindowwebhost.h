// What the web look-ups ask of the main window, answered from Form1, its track
// list, the settings store, the message boxes and the Edit Track window's
// photo choice panel.
#pragma once

#include "mainwindowanswers.h"
#include "web/weblookuphost.h"

class Form1;
class TrackListPane;

class MainWindowWebHost : public WebLookupHost, public MainWindowAnswers {
public:
    MainWindowWebHost(Form1& window, TrackListPane& trackList)
        : MainWindowAnswers(&window), window_(window), trackList_(trackList) {}
    ~MainWindowWebHost() override;

    QString ReadSetting(const QString& name, const QString& defaultValue) const override;
    QString SettingsLocation() const override;
    void RefreshKeepingTicks() override;
    QString MenuTag(const QString& menuName) const override;
    QIcon ToolbarButtonIcon(int index) override;
    bool OpenAddress(const QString& address) override;
    void Sleep(int milliseconds) override;
    void SetBusyPointer(bool busy) override;
    QWidget* ShowPhotoChoice(int count) override;
    void SetPhotoPreview(int index, const QImage& preview) override;
    int PhotoChoice() const override;
    bool EditTrackVisible() const override;
    void ClearPhotoChoice() override;

    // The Edit Track window's side of the photo choice, for any host.
    static QWidget* ShowEditTrackPhotoChoice(int count);
    static void SetEditTrackPhotoPreview(int index, const QImage& preview);
    // Moves a window that covers the panel to a side of the panel's window where it does not.
    static void MoveClearOf(QWidget* window, const QWidget* panel);
    static int EditTrackPhotoChoice();
    static bool EditTrackShown();
    static void ClearEditTrackPhotoChoice();

private:
    Form1& window_;
    TrackListPane& trackList_;
    int busyPointers_ = 0; // hourglasses this host has set
};
