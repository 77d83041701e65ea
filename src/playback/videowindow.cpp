#include "videowindow.h"

#include "gradcontainer/ucgradcontainer.h"
#include "imagelist.h"
#include "lookvalues.h"
#include "skin.h"
#include "translate.h"
#include "windowhelpers.h"

#include <QCloseEvent>

namespace {
constexpr int kTwips = 15;
}

Form19::Form19(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form19"));
    setWindowTitle(QStringLiteral("Multimedia Player"));
    ucGradContainer1 = new ucGradContainer(this);
    ucGradContainer1->setObjectName(QStringLiteral("ucGradContainer1"));
    Picture1_ = new QWidget(ucGradContainer1);
    Picture1_->setObjectName(QStringLiteral("Picture1"));
    Picture1_->setAutoFillBackground(true);
    QPalette pal = Picture1_->palette();
    pal.setColor(QPalette::Window, Qt::black);
    Picture1_->setPalette(pal);
    // The video is drawn into Picture1 through its window handle.
    Picture1_->setAttribute(Qt::WA_NativeWindow);
    FitVideo(320, 240);
    setWindowIcon(ApplicationIcon());
    CenterForm(this);
    ApplySkinToForm(this, CurrentSkin);
    TranslateForm(this, Current_Language);
}

void Form19::FitVideo(int cx, int cy) {
    // Picture1 sits 60 twips in; the window is 300 twips wider than the picture, and its
    // 540 twips of extra height are mostly the title bar the window system adds.
    const int inset = 60 / kTwips;
    Picture1_->setGeometry(inset, inset, cx, cy);
    resize(cx + 300 / kTwips, inset + cy + 2 * inset);
    ucGradContainer1->setGeometry(rect());
}

void Form19::closeEvent(QCloseEvent* event) {
    // Closed by the user: only hidden; the program's end deletes the window.
    event->ignore();
    hide();
}
