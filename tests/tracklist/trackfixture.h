// Small builders for the track list's tests: tracks written into a real
// catalogue with their lookup rows, as a scan writes them, and a started main
// window in a program folder of its own.
#pragma once

#include <memory>
#include <QString>
#include <QVariant>
#include <vector>

class Form1;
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

// Runs the main window's whole start-up in the current program folder.
std::unique_ptr<Form1> Start();
// Leaves the program the way the user does (close, exit sequence); the window stays.
void Leave(Form1& form);

} // namespace trackfixture
