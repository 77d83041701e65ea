#include "playbackcommands.h"

#include "dao/database.h"
#include "dao/datacontrol.h"
#include "dao/recordset.h"
#include "mmcontrol.h"
#include "pathhelpers.h"
#include "playbackhost.h"
#include "rowreads.h"
#include "textlines.h"

#include <QAction>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QWidget>

namespace {

void toggleCheck(PlaybackHost& host, const char* name) {
    if (QAction* a = host.MenuAction(QString::fromLatin1(name), -1)) a->setChecked(!a->isChecked());
}

// The play list file of the open catalogue: <folder>/<name without extension>.dat
QString playlistFile(const QString& catalogue) {
    if (catalogue.isEmpty()) return QString();
    return GetFolderFromPath(catalogue) + QLatin1Char('/') + GetFileNameFromPath(catalogue, false) +
           QStringLiteral(".dat");
}

} // namespace

PlaybackCommands::PlaybackCommands(PlaybackHost& host, const PlaybackControls& controls, QObject* parent)
    : QObject(parent), host_(host), controls_(controls) {}

void PlaybackCommands::play_to_winamp_Click() {}
void PlaybackCommands::make_playlist_Click() {}
void PlaybackCommands::play_menu_Click() {}
void PlaybackCommands::next_track_Click() {}
void PlaybackCommands::previous_track_Click() {}
void PlaybackCommands::stop_menu_Click() {}
void PlaybackCommands::addtoplaylist_menu_Click() {}
void PlaybackCommands::export_playlist_Click() {}
void PlaybackCommands::Timer1_Timer() {}

void PlaybackCommands::toggle_repeat_menu_Click() {
    toggleCheck(host_, "toggle_repeat_menu");
}
void PlaybackCommands::toggle_shuffle_repeat_Click() {
    toggleCheck(host_, "toggle_shuffle_repeat");
}

void PlaybackCommands::playlist_menu_Click() {
    QAction* a = host_.MenuAction(QStringLiteral("playlist_menu"), -1);
    if (!a) return;
    a->setChecked(!a->isChecked());
    controls_.Picture10->setVisible(a->isChecked());
    host_.Form_Resize();
}

void PlaybackCommands::show_play_panel_menu_Click() {
    QAction* a = host_.MenuAction(QStringLiteral("show_play_panel_menu"), -1);
    if (!a) return;
    a->setChecked(!a->isChecked());
    controls_.Picture1->setVisible(a->isChecked());
    host_.Form_Resize();
}

void PlaybackCommands::OpenPlaylist() {
    QTreeWidget* list = controls_.ListView1;
    list->clear();
    QStringList lines;
    if (!ReadTextLines(playlistFile(host_.CatalogueFile()), &lines)) return;
    for (const QString& line : lines) {
        bool ok = false;
        const qint64 id = line.trimmed().toLongLong(&ok);
        if (!ok) continue;
        auto* item = new QTreeWidgetItem(list);
        item->setData(0, Qt::UserRole, id);
        try {
            auto rs = catalogue::OpenTrackRow(*host_.Data1().Database(), id);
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

void PlaybackCommands::SavePlaylist() {
    const QString file = playlistFile(host_.CatalogueFile());
    if (file.isEmpty()) return;
    QTreeWidget* list = controls_.ListView1;
    QStringList ids;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        ids.append(QString::number(list->topLevelItem(i)->data(0, Qt::UserRole).toLongLong()));
    WriteTextLines(file, ids);
}

void PlaybackCommands::CloseMMControl1() {
    controls_.MMControl1->setCommand(QStringLiteral("pause"));
    controls_.MMControl1->setCommand(QStringLiteral("stop"));
    controls_.MMControl1->setCommand(QStringLiteral("Close"));
}

void PlaybackCommands::StopTimer1() {
    controls_.Timer1->stop();
}
