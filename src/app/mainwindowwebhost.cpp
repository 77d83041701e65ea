/*
 * Answers the web look-ups' requests by passing them on to the main window, its track list, the
 * settings store or the Edit Track window. The photo choice goes through Form3: the virtual
 * methods forward to static ones, which can be called without a host and do nothing to a form that
 * is not loaded. Showing the choice also moves a loaded Form10 aside, so that both stay usable.
 * The count of wait cursors is shared between SetBusyPointer and the destructor.
 */
#include "mainwindowwebhost.h"

#include "appglobals.h"
#include "appinfo.h"
#include "edittrackwindow.h"
#include "mainwindow.h"
#include "settingsstore.h"
#include "shell/documents.h"
#include "tracklistpane.h"
#include "web/waitwindow.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>

// Qt's override cursors form an application-wide stack, so any still pushed by this host would
// outlive it. Each pass pops one and lowers the count, which ends the loop.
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
    // The quit is delivered by the loop itself, so even a pause of 0 cannot end before exec
    // starts.
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    // Timers and other events still run here, so program state may have changed when this returns.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Calls nest: true, true, false leaves the count at 1 and the wait cursor showing. At 0 the stack
// keeps its depth and only the top cursor's shape changes, so whoever pushed that cursor can still
// restore it.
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

QWidget* MainWindowWebHost::ShowPhotoChoice(int count) {
    return ShowEditTrackPhotoChoice(count);
}

void MainWindowWebHost::SetPhotoPreview(int index, const QImage& preview) {
    SetEditTrackPhotoPreview(index, preview);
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

QWidget* MainWindowWebHost::ShowEditTrackPhotoChoice(int count) {
    if (!Form3::IsLoaded() || count <= 0) return nullptr;
    QWidget* panel = Form3::Instance()->ShowPhotoChoice(count);
    if (Form10::IsLoaded()) MoveClearOf(Form10::Instance(), panel);
    return panel;
}

void MainWindowWebHost::SetEditTrackPhotoPreview(int index, const QImage& preview) {
    if (Form3::IsLoaded()) Form3::Instance()->SetPhotoPreview(index, preview);
}

void MainWindowWebHost::MoveClearOf(QWidget* window, const QWidget* panel) {
    // The wait window stays open (its Cancel works), beside the choice rather than over it:
    // right of the panel's window, else left of it, below, above, on the same screen.
    const QRect covered(panel->mapToGlobal(QPoint(0, 0)), panel->size());
    QRect frame = window->frameGeometry();
    if (!frame.intersects(covered)) return;
    const QRect owner = panel->window()->frameGeometry();
    const QScreen* screen = panel->screen();
    const QRect room = screen ? screen->availableGeometry() : owner.united(frame);
    const QPoint offset = window->pos() - frame.topLeft();
    // right() is the last pixel inside, hence the + 1: an owner at x 100, 400 wide, ends at 499
    // and the window starts at 500.
    const QPoint places[] = {{owner.right() + 1, frame.top()},
                             {owner.left() - frame.width(), frame.top()},
                             {frame.left(), owner.bottom() + 1},
                             {frame.left(), owner.top() - frame.height()}};
    for (const QPoint& place : places) {
        QRect moved = frame;
        moved.moveTopLeft(place);
        // Kept on the screen, along the side it was put on.
        if (moved.bottom() > room.bottom()) moved.moveBottom(room.bottom());
        // Top is checked after bottom, and left after right, so a window larger than the screen
        // keeps its top left corner in view.
        if (moved.top() < room.top()) moved.moveTop(room.top());
        if (moved.right() > room.right()) moved.moveRight(room.right());
        if (moved.left() < room.left()) moved.moveLeft(room.left());
        // Tested after the clamping, which can push the window back over the panel. Overlapping
        // the rest of the owner window is accepted.
        if (!moved.intersects(covered)) {
            window->move(moved.topLeft() + offset);
            return;
        }
    }
    // No side has room: the panel's corner opposite the list stays clear.
    frame.moveTopLeft(QPoint(room.left(), room.bottom() - frame.height()));
    window->move(frame.topLeft() + offset);
}

// The choice is kept outside the form, so this answers even when Form3 is not loaded.
int MainWindowWebHost::EditTrackPhotoChoice() {
    return ChosenPhotoIndex;
}

bool MainWindowWebHost::EditTrackShown() {
    return Form3::IsLoaded() && Form3::Instance()->isVisible();
}

void MainWindowWebHost::ClearEditTrackPhotoChoice() {
    if (Form3::IsLoaded()) Form3::Instance()->ClearPhotoChoice();
}
