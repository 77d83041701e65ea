#include "mainwindowwebhost.h"

#include "appglobals.h"
#include "appinfo.h"
#include "edittrackwindow.h"
#include "mainwindow.h"
#include "settingsstore.h"
#include "shell/documents.h"
#include "tracklistpane.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QTimer>

MainWindowWebHost::~MainWindowWebHost() {
    while (busyPointers_ > 0)
        SetBusyPointer(false);
}

QString MainWindowWebHost::ReadSetting(const QString& name, const QString& defaultValue) const {
    return SettingsStore::Read(name, defaultValue);
}

QString MainWindowWebHost::SettingsLocation() const {
    return SettingsStore::Location();
}

void MainWindowWebHost::RefreshKeepingTicks() {
    trackList_.RefreshKeepingTicks();
}

QString MainWindowWebHost::MenuTag(const QString& menuName) const {
    const QAction* item = window_.MenuAction(menuName);
    return item ? item->property("Tag").toString() : QString();
}

QIcon MainWindowWebHost::ToolbarButtonIcon(int index) {
    return window_.ToolbarButtonIcon(index);
}

bool MainWindowWebHost::OpenAddress(const QString& address) {
    return shell::OpenAddress(QUrl(address));
}

void MainWindowWebHost::Sleep(int milliseconds) {
    // Windows stay painted; input waits until the pause is over.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void MainWindowWebHost::SetBusyPointer(bool busy) {
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++busyPointers_;
    } else if (busyPointers_ > 0) {
        QApplication::restoreOverrideCursor();
        --busyPointers_;
    } else if (QApplication::overrideCursor()) {
        // The Edit Track window's hourglass: the choice needs the pointer.
        QApplication::changeOverrideCursor(Qt::ArrowCursor);
    }
}

void MainWindowWebHost::ShowPhotoChoice(const QImage& preview) {
    ShowEditTrackPhotoChoice(preview);
}

int MainWindowWebHost::PhotoChoice() const {
    return EditTrackPhotoChoice();
}

bool MainWindowWebHost::EditTrackVisible() const {
    return EditTrackShown();
}

void MainWindowWebHost::ClearPhotoChoice() {
    ClearEditTrackPhotoChoice();
}

void MainWindowWebHost::ShowEditTrackPhotoChoice(const QImage& preview) {
    if (!Form3::IsLoaded()) return;
    Form3* editTrack = Form3::Instance();
    ChosenPhotoIndex = -1;
    editTrack->picIcon->setPixmap(QPixmap::fromImage(preview));
    // One item, whatever the number of photos: the first one.
    auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(preview)), QStringLiteral("1"));
    item->setData(Qt::UserRole, QStringLiteral("@0"));
    editTrack->ListView1->addItem(item);
    editTrack->ListView1->setCurrentItem(item);
    editTrack->Picture1->show();
    editTrack->Picture1->raise();
}

int MainWindowWebHost::EditTrackPhotoChoice() {
    return ChosenPhotoIndex;
}

bool MainWindowWebHost::EditTrackShown() {
    return Form3::IsLoaded() && Form3::Instance()->isVisible();
}

void MainWindowWebHost::ClearEditTrackPhotoChoice() {
    if (!Form3::IsLoaded()) return;
    Form3::Instance()->ListView1->clear();
    Form3::Instance()->picIcon->clear();
}
