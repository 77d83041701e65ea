// A fresh program folder and catalogue per test, rows written through the
// catalogue engine and the row re-normalisation, and a main window stand-in
// for the Edit Track window.
#pragma once

#include "appinfo.h"
#include "cataloguefixture.h"
#include "edittrackhost.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVector>

class Form3;

namespace edittest {

using Fields = cataloguetest::Fields;

// The main window's grid and look-ups, recorded.
class FakeHost : public EditTrackHost {
public:
    QString CatalogueFile() const override { return path; }
    int GridRowCount() const override { return int(rows.size()); }
    int GridSelectedRow() const override { return selected; }
    void SetGridSelectedRow(int row) override { selected = row; }
    qint32 GridRowTrackId(int row) const override {
        return row >= 1 && row <= rows.size() ? rows[row - 1] : 0;
    }
    bool IsGridRowSelected(int row) const override { return ticked.contains(row); }
    void SetMenuTag(const QString& menu, const QString& tag) override {
        calls << QStringLiteral("tag %1=%2").arg(menu, tag);
    }
    QString DateFormat() const override { return dateFormat; }
    void LookUpArtistPhotos() override { lookup(QStringLiteral("download_arist_menu_Click")); }
    void LookUpBiography() override { lookup(QStringLiteral("download_Biography_menu_Click")); }
    void LookUpLyrics() override { lookup(QStringLiteral("download_track_lyrics_Click")); }
    void LookUpAlbumCovers() override { lookup(QStringLiteral("Download_album_covers_Click")); }
    int ShowMessage(const QString& text, int flags, const QString& title, QWidget* owner) override {
        return onMessage ? onMessage(text, flags, title.isEmpty() ? AppInfo::Title() : title, owner)
                         : vb::vbOK;
    }

    QString path;
    QString dateFormat = QStringLiteral("mm/dd/yyyy");
    QVector<qint32> rows; // track ID per grid row
    int selected = 1;
    QVector<int> ticked;
    QStringList calls;
    std::function<void(const QString&)> onLookup; // what the look-up stores
    // The window's message boxes, with the title they show (the program's for an empty one).
    std::function<int(const QString& text, int flags, const QString& title, QWidget* owner)> onMessage;

private:
    void lookup(const QString& name) {
        calls << name;
        if (onLookup) onLookup(name);
    }
};

class EditTest : public cataloguetest::CatalogueTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A MediaFiles row with the given columns (every tag text "" unless
    // given), its link IDs computed as after a scan.
    qint32 AddTrack(const Fields& fields);
    // A small PNG file of one colour.
    static bool WritePng(const QString& path, unsigned rgb);

    // The window, loaded for this test's catalogue.
    Form3* Window();

    FakeHost host_;
    QStringList messages_; // "title|text" of every message box
};

} // namespace edittest
