/*
 * Creates the widgets and timer under the window passed in and leaves pointers to them in one
 * struct; Qt's parent-child tree deletes them, so the window must outlive every use of the struct.
 */
#include "playbackpanel.h"

#include "mmcontrol.h"
#include "playback/playlistpositionlist.h"
#include "playback/playlistview.h"
#include "slider/dmslider.h"

#include <QLabel>
#include <QTextEdit>
#include <QTimer>

namespace playbackfixture {

Panel::Panel(QWidget* window) {
    PlaybackControls& c = controls;
    c.Picture1 = new QWidget(window);
    c.Picture10 = new QWidget(window);
    c.ListView1 = new PlaylistView(c.Picture10);
    c.MMControl1 = new MMControl(window);
    c.Timer1 = new QTimer(window);
    // Sets the period only; the timer isn't started here.
    c.Timer1->setInterval(1000);
    c.List1 = new PlaylistPositionList(c.Picture10);
    c.RozadSlider1 = new DMSlider(c.Picture1);
    c.Image8 = new QLabel(c.Picture1);
    c.Image8->setGeometry(8, 64, 432, 13);
    c.Imgbar = new QLabel(c.Picture1);
    // Shares the left edge x = 8 with Image8 and overhangs it by 2 pixels above and below (62 to
    // 79 around 64 to 77).
    c.Imgbar->setGeometry(8, 62, 8, 17);
    for (QLabel** l : {&c.Label4, &c.Label5, &c.Label8, &c.Label9, &c.Label15})
        *l = new QLabel(c.Picture1);
    // As the main window places them.
    c.Label9->setGeometry(8, 20, 560, 17);
    c.Label4->setGeometry(8, 40, 272, 17);
    c.Label15->setGeometry(288, 40, 280, 17);
    c.Text2 = new QTextEdit(c.Picture1);
    // By reference, so that each new label lands in the array and not in a copy.
    for (QLabel*& b : c.cbutton)
        b = new QLabel(c.Picture1);
    for (QLabel** l : {&c.loadpl, &c.savepl, &c.Newpl, &c.deletetrack, &c.scroll, &c.Image24})
        *l = new QLabel(c.Picture10);
}

} // namespace playbackfixture
