// Form19, "Multimedia Player": the window a video file is drawn in. The MCI
// file device draws into Picture1; the window is shown only for a file with
// video and hidden for audio. Closing it by hand only hides it.
#pragma once

#include <QWidget>

class ucGradContainer;

class Form19 : public QWidget {
    Q_OBJECT
public:
    explicit Form19(QWidget* parent = nullptr);

    // The window the video is drawn in (its handle goes into the open command).
    QWidget* Picture1() const { return Picture1_; }
    // Sizes Picture1 to the video (pixels) and the window around it.
    void FitVideo(int cx, int cy);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ucGradContainer* ucGradContainer1 = nullptr;
    QWidget* Picture1_ = nullptr;
};
