// The two questions every subsystem asks of the program — which catalogue is
// open, and which tracks the user has chosen in the list — and the one way it
// tells the user something, answered once, from the main window and its track
// list, for all of the main window's hosts.
#pragma once

#include "opencatalogue.h"
#include "trackselection.h"
#include "usermessages.h"

#include <QPointer>

class Form1;
class TrackListPane;

class MainWindowAnswers : public virtual OpenCatalogue,
                          public virtual TrackSelection,
                          public virtual UserMessages {
public:
    // Without a window (or once it is gone) no rows are listed.
    explicit MainWindowAnswers(Form1* window) : mainWindow_(window) {}

    // OpenCatalogue: the program's open catalogue, its date format and view.
    QString CatalogueFile() const override;
    QString DateFormat() const override;
    QString CurrentView() const override;
    void SetCurrentView(const QString& fileName) override;

    // TrackSelection: the main list's rows. A row out of range (the list may have been read
    // again while a command let messages through) is neither ticked nor a track.
    int GridRowCount() const override;
    qint32 GridRowTrackId(int row) const override;
    int GridSelectedRow() const override;
    void SetGridSelectedRow(int row) override;
    bool IsGridRowSelected(int row) const override;
    int PosaEinaiSelect() const override;
    QList<qint32> TickedTrackIds() const override;

    // UserMessages: the program's message boxes, over the main window unless a window of the
    // host's own asks.
    int ShowMessage(const QString& text, int flags, const QString& title, QWidget* owner) override;

protected:
    // The main window's own connection (its Data1's), which CatalogueConnection() hands on.
    std::shared_ptr<dao::Database> Catalogue() override;

private:
    TrackListPane* pane() const;

    QPointer<Form1> mainWindow_;
};
