// First form of the main window's playback commands: the panel toggles, the
// repeat and shuffle ticks and the catalogue's play list file are complete;
// playing itself (the device, the timer, next and previous, the default
// player and play list files) is left to the playback part, whose commands
// do nothing yet.
#include "mainwindow.h"

#include "appglobals.h"
#include "pathhelpers.h"
#include "textlines.h"

#include <QAction>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QWidget>

namespace {

void toggleCheck(Form1* form, const char* name) {
    if (QAction* a = form->MenuAction(QString::fromLatin1(name))) a->setChecked(!a->isChecked());
}

// The play list file of the open catalogue: <folder>/<name without extension>.dat
QString playlistFile() {
    if (CurrentDatabasePath.isEmpty()) return QString();
    return GetFolderFromPath(CurrentDatabasePath) + QLatin1Char('/') +
           GetFileNameFromPath(CurrentDatabasePath, false) + QStringLiteral(".dat");
}

} // namespace

void Form1::play_to_winamp_Click() {}
void Form1::make_playlist_Click() {}
void Form1::play_menu_Click() {}
void Form1::next_track_Click() {}
void Form1::previous_track_Click() {}
void Form1::stop_menu_Click() {}
void Form1::addtoplaylist_menu_Click() {}
void Form1::export_playlist_Click() {}
void Form1::Timer1_Timer() {}

void Form1::toggle_repeat_menu_Click() {
    toggleCheck(this, "toggle_repeat_menu");
}
void Form1::toggle_shuffle_repeat_Click() {
    toggleCheck(this, "toggle_shuffle_repeat");
}

void Form1::playlist_menu_Click() {
    QAction* a = MenuAction(QStringLiteral("playlist_menu"));
    if (!a) return;
    a->setChecked(!a->isChecked());
    Picture10->setVisible(a->isChecked());
    Form_Resize();
}

void Form1::show_play_panel_menu_Click() {
    QAction* a = MenuAction(QStringLiteral("show_play_panel_menu"));
    if (!a) return;
    a->setChecked(!a->isChecked());
    Picture1->setVisible(a->isChecked());
    Form_Resize();
}

void Form1::OpenPlaylist() {
    ListView1->clear();
    QStringList lines;
    if (!ReadTextLines(playlistFile(), &lines)) return;
    for (const QString& line : lines) {
        bool ok = false;
        const qint64 id = line.trimmed().toLongLong(&ok);
        if (!ok) continue;
        auto* item = new QTreeWidgetItem(ListView1);
        item->setData(0, Qt::UserRole, id);
        try {
            auto rs =
                Data1.Database()->OpenRecordset(QStringLiteral("SELECT * from [MediaFiles] WHERE [ID]=") +
                                                QString::number(id) + QLatin1Char(';'));
            if (!rs->Eof()) {
                item->setText(0, rs->Value(QStringLiteral("Title")).toString());
                item->setText(1, rs->Value(QStringLiteral("Artist")).toString());
                item->setText(2, rs->Value(QStringLiteral("Length")).toString());
            }
            rs->Close();
        } catch (const std::exception&) {
            // The entry stays, without its texts.
        }
    }
}

void Form1::SavePlaylist() {
    const QString file = playlistFile();
    if (file.isEmpty()) return;
    QStringList ids;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        ids.append(QString::number(ListView1->topLevelItem(i)->data(0, Qt::UserRole).toLongLong()));
    WriteTextLines(file, ids);
}
