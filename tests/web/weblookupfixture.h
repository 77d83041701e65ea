// A fresh program folder and catalogue per test, tracks written through the
// catalogue engine and the row re-normalisation, a fixture server for the
// sites, and a main window stand-in that records what the look-ups ask of it.
#pragma once

#include "cataloguefixture.h"
#include "fixtureserver.h"
#include "weblookupcommands.h"
#include "weblookuphost.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QVariant>
#include <QVector>

namespace webtest {

using Fields = cataloguetest::Fields;

class FakeHost : public WebLookupHost {
public:
    std::shared_ptr<dao::Database> Catalogue() override { return db; }
    QString CatalogueFile() const override { return file; }
    QString ReadSetting(const QString& name, const QString& defaultValue) const override {
        return settings.value(name, defaultValue);
    }
    QString SettingsLocation() const override { return QStringLiteral("the test's settings"); }
    int GridRowCount() const override { return int(rows.size()); }
    bool IsGridRowSelected(int row) const override { return ticked.contains(row); }
    qint32 GridRowTrackId(int row) const override {
        return row >= 1 && row <= rows.size() ? rows[row - 1] : 0;
    }
    int GridSelectedRow() const override { return selected; }
    void RefreshKeepingTicks() override { ++refreshes; }
    QString MenuTag(const QString& menuName) const override { return tags.value(menuName); }
    int ShowMessage(const QString& text, int flags, const QString& title, QWidget*) override {
        messages << text;
        messageFlags << flags;
        messageTitles << title;
        return answer;
    }
    bool OpenAddress(const QString& address) override {
        opened << address;
        return canOpen;
    }
    void Sleep(int milliseconds) override {
        sleeps << milliseconds;
        if (onSleep) onSleep(milliseconds);
    }
    QWidget* ShowPhotoChoice(int count) override {
        ++choicesShown;
        tilesShown = count;
        shownPreviews.clear();
        if (onChoiceShown) onChoiceShown();
        return nullptr;
    }
    void SetPhotoPreview(int index, const QImage& preview) override {
        shownPreviews.insert(index, preview);
        if (onPreview) onPreview(index);
    }
    int PhotoChoice() const override { return choice; }
    bool EditTrackVisible() const override { return editTrackVisible; }
    void ClearPhotoChoice() override { ++choicesCleared; }

    std::shared_ptr<dao::Database> db;
    QString file;
    QMap<QString, QString> settings;
    QVector<qint32> rows;
    QSet<int> ticked;
    int selected = 0;
    int refreshes = 0;
    QMap<QString, QString> tags;
    QStringList messages;
    QList<int> messageFlags;
    QStringList messageTitles;
    int answer = 7; // No
    QStringList opened;
    bool canOpen = true; // a program starts for an address
    QList<int> sleeps;
    std::function<void(int)> onSleep;
    int choicesShown = 0;
    int choicesCleared = 0;
    int tilesShown = 0;
    QMap<int, QImage> shownPreviews; // by tile, as they came
    std::function<void()> onChoiceShown;
    std::function<void(int tile)> onPreview;
    int choice = -1;
    bool editTrackVisible = true;
};

class WebLookupTest : public cataloguetest::CatalogueTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A track in the catalogue and in the grid (ticked unless told otherwise).
    qint32 AddTrack(const Fields& fields, bool tick = true);
    QStringList CoverFiles() const;

    FixtureServer server_;
    FakeHost* host_ = nullptr; // owned by commands_
    std::unique_ptr<WebLookupCommands> commands_;
};

} // namespace webtest
