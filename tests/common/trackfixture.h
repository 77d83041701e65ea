// Small builders for the track list's tests: tracks written into a real
// catalogue with their lookup rows, as a scan writes them, and the ground of
// the fixtures that reach a track list, in the main window or on its own.
#pragma once

#include "windowcontrols.h"

#include <gtest/gtest.h>
#include <memory>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class QAction;
class RozadGridControl;
class TrackListPane;
namespace dao {
class Database;
}

namespace trackfixture {

struct Track {
    Track(const QString& title_, const QString& artist_ = QStringLiteral("Unknown"),
          const QString& album_ = QStringLiteral("Unknown"), const QString& year_ = QStringLiteral("2001"),
          const QString& genre_ = QStringLiteral("Rock"),
          const QString& composer_ = QStringLiteral("Unknown"),
          const QString& format_ = QStringLiteral("MP3"))
        : title(title_), artist(artist_), album(album_), year(year_), genre(genre_), composer(composer_),
          format(format_) {}

    QString title, artist, album, year, genre, composer, format;
    QVariant rating = 0; // an invalid QVariant writes Null
    QString trackNo = QStringLiteral("1");
    QString length = QStringLiteral("3:00");
    QString bitrate = QStringLiteral("128");
    QVariant lyrics; // Null unless set
    QString cover;   // CoverPicture
};

// Adds the tracks (and the lookup rows they need, found by name or added) in order;
// returns their IDs.
std::vector<qint32> AddTracks(dao::Database& db, const std::vector<Track>& tracks);
// The ID of the lookup row whose name column holds `value`; 0 when there is none.
qint32 LookupId(dao::Database& db, const QString& table, const QString& value);

} // namespace trackfixture

// A track list on an open catalogue, with helpers to add tracks and read the grid; the fixture
// that makes the list says where it lives.
class TrackListTest : public ::testing::Test {
protected:
    // Adds tracks to the open catalogue (through a connection of the test's own).
    std::vector<qint32> add(const std::vector<trackfixture::Track>& tracks);
    // Makes the grid show these columns (as a view or the Settings window would).
    void showColumns(const QStringList& names);
    // UpdateRecords_RozadGrid with these texts.
    void fill(const QString& where, const QString& display = QString());
    // The grid's keys and the texts of its Title column.
    QStringList columnKeys() const;
    QStringList column(const QString& key) const;
    QStringList titles() const { return column(QStringLiteral("Title")); }
    // The track list, the window its controls are on, and those controls by object name.
    virtual TrackListPane& list() const = 0;
    virtual QWidget* window() const = 0;
    RozadGridControl* grid() const;
    // A menu entry of the program around the list, by design name (and index for arrays).
    virtual QAction* menuAction(const QString& name, int index) const = 0;
    // The column menu's items, in field-table order.
    QList<QAction*> menuItems() const;
    int fieldIndex(const QString& name) const;
    template <typename T> T* control(const char* name, int index = -1) const {
        return ControlOf<T>(window(), name, index);
    }

    std::shared_ptr<dao::Database> db;
};
