#pragma once

// Small builders for catalogue files made at test time.

#include "dao/dao.h"
#include "schema.h"
#include "upgradeprogress.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <vector>

namespace fixture {

// Decides how a table's column is written: return false to leave it out; the column may be
// changed (size, type). A table whose `keepTable` answer is false is left out whole.
using ColumnFilter = std::function<bool(const QString& table, catalogue::ColumnSchema& column)>;
using TableFilter = std::function<bool(const QString& table)>;

// Writes a catalogue with the schema's tables, changed by the filters; with the schema's
// indexes on the columns kept, or none.
void MakeCatalogue(const QString& path, const ColumnFilter& keepColumn = {},
                   const TableFilter& keepTable = {}, bool withIndexes = true);

// The layout of an older program version whose MediaFiles kept the named date columns
// (DateAdded, DateModified) as text.
void MakeTextDatesCatalogue(const QString& path,
                            const QStringList& dateColumns = {QStringLiteral("DateAdded"),
                                                              QStringLiteral("DateModified")});

// The layout of an older program version: Artist, Album, Genre, Composer and OriginalArtist
// Text(50), no IDAudioCD, no Options table, no indexes.
void MakeNarrowCatalogue(const QString& path);

// The oldest layout: MakeNarrowCatalogue's, with DateAdded and DateModified as text.
void MakeOldestCatalogue(const QString& path);

// Adds rows to a few tables, deleting some again so that the IDs have gaps.
void FillSampleRows(const QString& path);

// Every row of every table, as table -> rows ordered by ID -> field name -> value.
using Row = std::map<QString, QVariant>;
using Snapshot = std::map<QString, std::vector<Row>>;
Snapshot ReadAll(const QString& path, const QString& connect = QString());

// table -> column descriptions "Name type size exact", in table order.
std::vector<std::pair<QString, QStringList>> Layout(const QString& path);
std::vector<std::pair<QString, QStringList>> SchemaLayout();

// The engine's indexes of a catalogue file (read straight from the file) and those the schema
// declares, as "<table>__<index>" names, sorted.
QStringList IndexNames(const QString& path);
QStringList SchemaIndexNames();

// The engine's query plan for a Jet SELECT as the layer translates it ("SEARCH TABLE Artist
// USING INDEX Artist__Artist (Artist=?)"), read on a connection of its own.
QString QueryPlan(const QString& path, const QString& jetSelect);
// True when the plan looks rows up through that index.
bool PlanUsesIndex(const QString& plan, const QString& index);

QByteArray FileBytes(const QString& path);

// A test on a catalogue file of its own named `name`, made at set-up (with FillSampleRows' rows
// when asked) and open on db_ until tear-down.
class CatalogueTest : public ::testing::Test {
protected:
    enum class Rows { None, Sample };
    explicit CatalogueTest(const char* name, Rows rows = Rows::None) : name_(name), rows_(rows) {}
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QString::fromUtf8(name_));
        MakeCatalogue(path_);
        if (rows_ == Rows::Sample) FillSampleRows(path_);
        db_ = dao::DBEngine::OpenDatabase(path_);
    }
    void TearDown() override {
        if (db_) db_->Close();
    }

    QTemporaryDir dir_;
    QString path_;
    std::shared_ptr<dao::Database> db_;

private:
    const char* name_;
    Rows rows_;
};

// Records what the upgrade shows.
class RecordingProgress : public catalogue::UpgradeProgress {
public:
    explicit RecordingProgress(bool visible) : visible_(visible) {}
    bool mainWindowVisible() const override { return visible_; }
    void showProgress(int max, int value, const QString& title, const QString& message) override {
        shown.push_back({max, value, title, message});
    }
    void setSplashText(const QString& text) override { splash << text; }
    void yield() override { ++yields; }
    void closeProgress() override { ++closes; }

    struct Shown {
        int max, value;
        QString title, message;
    };
    std::vector<Shown> shown;
    QStringList splash;
    int yields = 0;
    int closes = 0;

private:
    bool visible_;
};

} // namespace fixture
