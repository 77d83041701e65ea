// The play list's drawn scroll bar: the thumb `scroll` selects list entries
// as it is dragged, a click on the track `Image24` steps the thumb and the
// play-list position toward the pointer. Positions are the thumb's top in
// twips.
#include "playbackcommands.h"

#include "playlistpositionlist.h"
#include "playlistview.h"

#include <QLabel>

#include <cmath>

namespace {
constexpr int kTwips = 15;
}

void PlaybackCommands::setScrollTop(int twips) {
    scrollTop_ = twips;
    if (controls_.scroll) controls_.scroll->move(controls_.scroll->x(), qRound(twips / double(kTwips)));
}

void PlaybackCommands::recomputeScrollScale() {
    // An empty list has no scale: the old one stays.
    if (ScrollItemCount_ > 0) ScrollScale_ = double(ScrollTrackLength) / ScrollItemCount_;
}

void PlaybackCommands::scroll_MouseDown(int screenY) {
    ScrollCursorY_ = screenY;
    recomputeScrollScale();
}

void PlaybackCommands::scroll_MouseMove(int button, int screenY) {
    PlaylistView* list = controls_.ListView1;
    const auto selectShown = [list](int index) {
        if (index < 1 || index > list->count()) return false;
        list->setCurrentRow(index - 1);
        list->scrollTo(list->currentIndex());
        return true;
    };
    ScrollItemCount_ = controls_.List1->count();
    if (button == 1) {
        if (std::abs(screenY - ScrollCursorY_) >= 2) {
            setScrollTop(scrollTop_ + (screenY - ScrollCursorY_) * kTwips);
            ScrollCursorY_ = screenY;
            if (ScrollScale_ > 0) {
                const int n = int(std::floor(scrollTop_ / ScrollScale_));
                // An entry past the last ends the handling of this movement.
                if (n >= 1 && !selectShown(n + 1)) return;
            }
            if (scrollTop_ <= 10) selectShown(1);
        }
        if (scrollTop_ <= 10) setScrollTop(10);
        if (scrollTop_ >= ScrollTrackLength + 60) {
            setScrollTop(ScrollTrackLength + 70);
            selectShown(ScrollItemCount_);
        }
    }
    list->setFocus();
}

void PlaybackCommands::Image24_MouseDown(int y) {
    recomputeScrollScale();
    Image24_DragOver(y);
}

void PlaybackCommands::Image24_MouseMove() {
    recomputeScrollScale();
}

void PlaybackCommands::Image24_DragOver(int y) {
    if (ScrollScale_ <= 0) return;
    PlaylistPositionList* position = controls_.List1;
    const int top = scrollTop_;
    int steps = 0;
    int direction = 0;
    if (y > top) {
        const int n = int(std::nearbyint((y - top) / ScrollScale_));
        if (n >= 1) {
            steps = n + 1;
            direction = 1;
        }
    } else if (y < top) {
        const int n = int(std::floor((top - y) / ScrollScale_));
        if (n >= 1) {
            steps = n + 1;
            direction = -1;
        }
    }
    double thumb = top;
    for (int i = 0; i < steps; ++i) {
        thumb += direction * ScrollScale_;
        setScrollTop(int(std::nearbyint(thumb)));
        const int next = position->currentRow() + direction;
        // A step past the last entry, or below no position, ends the click here.
        if (next < -1 || next >= position->count()) return;
        position->setCurrentRow(next);
    }
    if (scrollTop_ <= 70) setScrollTop(70);
    if (scrollTop_ >= ScrollTrackLength) setScrollTop(ScrollTrackLength + 70);
    if (position->currentRow() < 0 && position->count() > 0) position->setCurrentRow(0);
}
