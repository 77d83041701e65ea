// The main window's panels and captions as placed on the screen (widget
// geometry, offscreen): with every panel shown, at the start size and at a
// large size, no panel lies over another, the status bar reaches the
// window's bottom edge, and no caption of the play panel is covered or too
// narrow for its text. Also the width of a message box with a short text.
#include "appenv.h"
#include "appmessage.h"
#include "exitwindow.h"
#include "mainwindow.h"
#include "mainwindowfixture.h"
#include "statusbarpanels.h"
#include "windowcontrols.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {

using mainwindowfixture::ExitWatch;

// A control's rectangle in the main window's coordinates.
QRect inWindow(const QWidget* form, const QWidget* w) {
    return QRect(w->mapTo(form, QPoint(0, 0)), w->size());
}

QWidget* control(QWidget* form, const char* name, int index = -1) {
    QWidget* w = ControlOf<QWidget>(form, name, index);
    EXPECT_NE(w, nullptr) << name << " " << index;
    return w;
}

// Every pair of these controls lies apart.
void expectApart(QWidget* form, const std::vector<std::pair<const char*, int>>& names) {
    for (size_t i = 0; i < names.size(); ++i) {
        for (size_t j = i + 1; j < names.size(); ++j) {
            QWidget* a = control(form, names[i].first, names[i].second);
            QWidget* b = control(form, names[j].first, names[j].second);
            if (!a || !b) continue;
            EXPECT_FALSE(inWindow(form, a).intersects(inWindow(form, b)))
                << names[i].first << "(" << names[i].second << ") " << names[j].first << "("
                << names[j].second << ")";
        }
    }
}

class MainWindowFit : public ::testing::Test {
protected:
    void SetUp() override {
        appenv::NewProgramFolder();
        appenv::ClearSettings();
    }
};

TEST_F(MainWindowFit, PanelsAndPlayPanelCaptionsLieApart) {
    ExitWatch watch;
    auto form = std::make_unique<Form1>();
    ASSERT_TRUE(form->Form_Initialize());
    ASSERT_TRUE(form->Form_Load());
    // Every panel shown, as a user who turns them all on sees them.
    if (control(form.get(), "Picture4")->isHidden()) form->show_album_cover_Click();
    if (control(form.get(), "Picture1")->isHidden()) form->show_play_panel_menu_Click();
    if (control(form.get(), "Picture10")->isHidden()) form->playlist_menu_Click();
    // The start size on a 1280 x 1024 screen, a maximized window on a large screen, and a small window.
    for (const QSize size : {QSize(1213, 870), QSize(1900, 1150), QSize(900, 640)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        form->resize(size);
        QCoreApplication::processEvents();
        QWidget* w = form.get();
        for (const char* panel : {"Picture1", "Picture10", "Picture4"})
            ASSERT_FALSE(control(w, panel)->isHidden()) << panel;
        // The play panel, the play list and the album cover lie apart and above the status bar.
        expectApart(w, {{"Picture1", -1}, {"Picture10", -1}, {"Picture4", -1}, {"StatusBar1", -1}});
        // The status bar ends at the window's bottom edge: nothing shows under it.
        EXPECT_EQ(inWindow(w, control(w, "StatusBar1")).bottom(), w->height() - 1);
        auto* statusBar = ControlOf<StatusBarPanels>(w, "StatusBar1");
        for (int i = 1; i <= StatusBarPanels::kPanelCount; ++i)
            EXPECT_EQ(inWindow(w, statusBar->panel(i)).bottom(), w->height() - 1) << "panel " << i;
        EXPECT_EQ(inWindow(w, control(w, "Picture1")).bottom() + 1,
                  inWindow(w, control(w, "StatusBar1")).top());

        // The artist area lies at a fixed place from the left: a small window shows only its start.
        const bool roomy = size.width() >= 1200;
        // The artist area: each caption beside or above its box, none under another control.
        const QRect panel = inWindow(w, control(w, "Picture1"));
        std::vector<std::pair<const char*, int>> fields = {{"Image5", -1}, {"Label30", 0}, {"Text30", 0},
                                                           {"Label30", 4}, {"Text30", 4},  {"Label30", 7},
                                                           {"Text30", 7}};
        if (roomy) expectApart(w, fields);
        for (int i : {0, 4, 7}) {
            auto* label = ControlOf<QLabel>(w, "Label30", i);
            ASSERT_NE(label, nullptr);
            EXPECT_FALSE(label->text().isEmpty());
            EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()))
                << label->text().toStdString();
            EXPECT_GE(label->height(), label->fontMetrics().height()) << label->text().toStdString();
            // Shown whole inside the play panel.
            if (roomy) {
                EXPECT_TRUE(panel.contains(inWindow(w, label))) << label->text().toStdString();
            }
        }
        // The boxes of the artist and the web page are wide enough to read at the start size and larger.
        if (roomy) {
            EXPECT_GE(ControlOf<QWidget>(w, "Text30", 0)->width(), 100);
            EXPECT_EQ(ControlOf<QWidget>(w, "Text30", 4)->width(),
                      ControlOf<QWidget>(w, "Text30", 0)->width());
            EXPECT_TRUE(panel.contains(inWindow(w, control(w, "Text30", 7))));
        }
        // The left part of the play panel: titles, position, buttons and lyrics.
        expectApart(w, {{"Label9", -1},
                        {"Label4", -1},
                        {"Label15", -1},
                        {"Image8", -1},
                        {"Label8", -1},
                        {"Label5", -1},
                        {"RozadSlider1", -1},
                        {"Text2", -1},
                        {"cbutton", 0},
                        {"cbutton", 4},
                        {"Frame3", -1}});
    }
    mainwindowfixture::Leave(*form, watch);
}

TEST(MessageBoxFit, ShortTextKeepsTheBoxAsWideAsItsTitle) {
    const QString title = QStringLiteral("Cantorra Database");
    // The program's own boxes, icon and buttons included (an icon lays a box out anew).
    const AppMessage::Handler old = AppMessage::SetHandler({});
    const QByteArray autoAnswer = qgetenv("CANTORRA_AUTO_ANSWER");
    qunsetenv("CANTORRA_AUTO_ANSWER");
    const int flags[] = {vb::vbOKOnly | vb::vbInformation, vb::vbYesNo | vb::vbQuestion, vb::vbOKOnly};
    for (const QString& text : {QStringLiteral("Completed successfully."), QStringLiteral("Done")})
        for (int f : flags) {
            int width = 0;
            QTimer::singleShot(0, [&width] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_TRUE(box);
                width = box->width();
                box->done(0);
            });
            AppMessage::MsgBox(text, f, title);
            EXPECT_GE(width, AppMessage::TitleWidth(title)) << qPrintable(text) << " " << f;
        }
    AppMessage::SetHandler(old);
    qputenv("CANTORRA_AUTO_ANSWER", autoAnswer);
    // The room is the title's text in the bold title face plus the title bar's buttons.
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GT(AppMessage::TitleWidth(title), QFontMetrics(bold).horizontalAdvance(title) + 100);
}

} // namespace
