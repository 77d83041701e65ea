// What the probes of the real program (run beside sharemount) share: the lines they print for
// their test, and the main window's list of every track, as a user shows it.
#pragma once

#include "mainwindow.h"
#include "tracklistpane.h"

#include <cstdio>
#include <QString>

// One line on standard output, at once.
inline void say(const QString& line) {
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

// A box's text on one line: its line ends as "|".
inline QString oneLine(QString text) {
    return text.replace(QLatin1String("\r\n"), QLatin1String("|"))
        .replace(QLatin1Char('\r'), QLatin1Char('|'))
        .replace(QLatin1Char('\n'), QLatin1Char('|'));
}

// The main window lists the whole catalogue, whatever list it opened with.
inline void ShowEveryTrack(Form1& form) {
    TrackListPane& list = *form.findChild<TrackListPane*>();
    list.setCurrentFilter(QStringLiteral("(another list)"));
    QString where, display = QStringLiteral("Entire Database");
    form.UpdateRecords_RozadGrid(where, display);
}
