// PrintCommands: the main window's printing commands (the list, the album
// cover, the album's tracks). The printing part builds them; until then they
// do nothing. The main window's handlers forward here in one line.
#pragma once

#include <QObject>

class PrintCommands : public QObject {
    Q_OBJECT
public:
    explicit PrintCommands(QObject* parent) : QObject(parent) {}

    void print_list_Click();
    void print_album_cover_Click();
    void print_album_tracks_Click();
};
