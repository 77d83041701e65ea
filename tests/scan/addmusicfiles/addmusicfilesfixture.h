// Common ground of the Add Music Files window tests: the generated music
// tree in the test program's scratch folders, fresh catalogues, and the
// window's services pointed at them.
#pragma once

#include "addmusicfileshost.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class Form2;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace form2test {

// The process's scratch root; HOME, CANTORRA_HOME and the XDG folders point below it.
QString ScratchRoot();

// The music tree made by make_tree.py (once per program); empty with the
// reason in `why` when the tools are missing.
QString MusicTree(QString* why = nullptr);
// The seven music files of the tree, relative to it, in no order.
QStringList TreeMusicFiles();

// A new, empty catalogue file at `path` (a copy of one made once per program).
bool NewCatalogue(const QString& path);

// Rows of MediaFiles of a catalogue: FilePath & "/" & FileName, sorted.
QStringList CataloguedFiles(const QString& catalogue);
int CountRows(const QString& catalogue, const QString& table);

// Makes the catalogue refuse to save a MediaFiles row whose FileName is `name`
// (a trigger that aborts the statement); false when it cannot be added.
bool RefuseRowsNamed(const QString& catalogue, const QString& name);

// Writes `bytes` into a new file (folders made as needed).
bool WriteFile(const QString& path, const QByteArray& bytes);

// What the window reports to the program around it, for the tests to read.
struct Reports {
    int rowsChanged = 0; // times the window answered that a run changed rows
    int questions = 0;
    QStringList errors;
    bool answerYes = true;
    int settingsShown = 0;
};

// A host on the catalogue at *catalogue (read at each call), with the patterns
// of the shipped options.ini.
std::shared_ptr<AddMusicFilesHost> MakeHost(const QString* catalogue, Reports* reports);
// A window on that host whose answers to its opener are counted in `reports`.
Form2* MakeWindow(const QString* catalogue, Reports* reports);

class Form2Test : public ::testing::Test {
protected:
    void SetUp() override;
    QString Path(const QString& relative) const { return dir_.path() + QLatin1Char('/') + relative; }

    QTemporaryDir dir_;
    QString catalogue_;
    QString tree_;
    Reports reports_;
};

} // namespace form2test
