// The main window's panels and captions as placed on the screen (widget
// geometry, offscreen): with every panel shown, at the start size and at a
// large size, no panel lies over another, the status bar reaches the
// window's bottom edge, and no caption of the play panel is covered or too
// narrow for its text. Also the width of a message box with a short text.
#include "accentmarks.h"
#include "appenv.h"
#include "appglobals.h"
#include "appmessage.h"
#include "dao/dao.h"
#include "exitwindow.h"
#include "grid/rozadgridcontrol.h"
#include "mainwindow.h"
#include "mainwindowfixture.h"
#include "picturefolders.h"
#include "playlistview.h"
#include "statusbarpanels.h"
#include "windowcontrols.h"
#include "windowhelpers.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {

using mainwindowfixture::ExitWatch;

// Where a picture of one colour was drawn in the label, as the screen shows it.
QRect drawnRect(QLabel* label, QRgb colour) {
    const QImage shot = label->grab().toImage();
    QRect found;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (qAbs(qRed(p) - qRed(colour)) < 8 && qAbs(qGreen(p) - qGreen(colour)) < 8 &&
                qAbs(qBlue(p) - qBlue(colour)) < 8)
                found |= QRect(x, y, 1, 1);
        }
    return found;
}

bool writePicture(const QString& path, QSize size, QRgb colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "PNG");
}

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

// The one-line boxes of the play panel's artist area and of the artist panel are as high as
// their font, so accented capitals keep their marks, and still lie apart from their neighbours.
TEST_F(MainWindowFit, ArtistBoxesDrawTheMarksOfAccentedCapitals) {
    ExitWatch watch;
    auto form = std::make_unique<Form1>();
    ASSERT_TRUE(form->Form_Initialize());
    ASSERT_TRUE(form->Form_Load());
    if (control(form.get(), "Picture1")->isHidden()) form->show_play_panel_menu_Click();
    QWidget* w = form.get();
    for (const QSize size : {QSize(1213, 870), QSize(1900, 1150)}) {
        SCOPED_TRACE(size.width());
        form->resize(size);
        QCoreApplication::processEvents();
        for (int i : {0, 4, 2, 3, 5}) {
            auto* box = ControlOf<QLineEdit>(w, "Text30", i);
            ASSERT_NE(box, nullptr) << i;
            EXPECT_GE(box->height(), LineBoxHeight(box)) << "Text30(" << i << ")";
            EXPECT_TRUE(accentmarks::MarksDrawn(box, [box](const QString& t) { box->setText(t); }))
                << "Text30(" << i << ")";
        }
        expectApart(
            w, {{"Label30", 0}, {"Text30", 0}, {"Label30", 4}, {"Text30", 4}, {"Label30", 7}, {"Text30", 7}});
        expectApart(
            w, {{"Label30", 2}, {"Text30", 2}, {"Label30", 3}, {"Text30", 3}, {"Label30", 5}, {"Text30", 5}});
    }
    mainwindowfixture::Leave(*form, watch);
}

// The play list's rows are as high as the ink of accented capitals in the list's font.
TEST_F(MainWindowFit, PlayListRowsDrawTheMarksOfAccentedCapitals) {
    ExitWatch watch;
    auto form = std::make_unique<Form1>();
    ASSERT_TRUE(form->Form_Initialize());
    ASSERT_TRUE(form->Form_Load());
    if (control(form.get(), "Picture10")->isHidden()) form->playlist_menu_Click();
    auto* list = ControlOf<PlaylistView>(form.get(), "ListView1");
    ASSERT_NE(list, nullptr);
    const auto show = [list](const QString& title) {
        list->Model().Clear();
        list->Model().Append(1, title.toUtf8(), "A", "0:01");
    };
    show(QStringLiteral("\u00C4rger \u00DCber \u00C9lan"));
    EXPECT_GE(
        list->visualRect(list->model()->index(0, 0)).height(),
        QFontMetrics(list->font()).boundingRect(QStringLiteral("\u00C4\u00C9\u00D6\u00C5gjy")).height());
    EXPECT_TRUE(accentmarks::MarksDrawn(list->viewport(), show));
    list->Model().Clear();
    mainwindowfixture::Leave(*form, watch);
}

// The cover and the artist photo are drawn whole, in their own shape, centred
// in their boxes, and the cover's box lies clear of its captions.
TEST_F(MainWindowFit, PanelPicturesKeepTheirShape) {
    ExitWatch watch;
    auto form = std::make_unique<Form1>();
    ASSERT_TRUE(form->Form_Initialize());
    ASSERT_TRUE(form->Form_Load());
    const PictureFolders folders(CurrentDatabasePath);
    const QRgb square = qRgb(30, 90, 200);
    const QRgb wide = qRgb(200, 90, 30);
    ASSERT_TRUE(writePicture(folders.Covers() + QStringLiteral("/square.png"), {400, 400}, square));
    ASSERT_TRUE(writePicture(folders.Artists() + QStringLiteral("/wide.png"), {600, 200}, wide));
    qint32 id = 0;
    {
        auto db = dao::DBEngine::OpenDatabase(CurrentDatabasePath);
        auto rs = db->OpenRecordset(QStringLiteral("MediaFiles"));
        rs->AddNew();
        id = rs->Value(QStringLiteral("ID")).toInt();
        for (const char* column : {"Title", "Artist", "Album", "Year", "Genre", "TrackNo", "Composer",
                                   "OriginalArtist", "TagComment", "Copyright", "LinkTo", "Encoder"})
            rs->SetValue(QLatin1String(column), QStringLiteral("x"));
        rs->SetValue(QStringLiteral("Format"), QStringLiteral("MP3"));
        rs->SetValue(QStringLiteral("FileName"), QStringLiteral("t.mp3"));
        rs->SetValue(QStringLiteral("FilePath"), QStringLiteral("/music"));
        rs->SetValue(QStringLiteral("FriendlyFilePathID"), QStringLiteral("/music/t.mp3"));
        rs->SetValue(QStringLiteral("Length"), QStringLiteral("3:45"));
        rs->SetValue(QStringLiteral("Bitrate"), QStringLiteral("192"));
        rs->SetValue(QStringLiteral("CoverPicture"), QStringLiteral("square.png"));
        rs->Update();
        db->Execute(QStringLiteral("INSERT INTO [Artist] ([Artist], [ArtistPicture]) VALUES ('x', 'wide.png')"));
        db->Execute(QStringLiteral("UPDATE [MediaFiles] SET [ArtistID] = (SELECT MAX([ID]) FROM [Artist])"));
    }
    if (control(form.get(), "Picture4")->isHidden()) form->show_album_cover_Click();
    if (control(form.get(), "Picture1")->isHidden()) form->show_play_panel_menu_Click();
    form->resize(1213, 870);
    form->refresh_database_Click();
    ControlOf<RozadGridControl>(form.get(), "RozadGrid1")->setSelectedRow(1);
    form->ShowAlbumCoverPanel();
    form->ShowArtistInfoPanel(id);
    QCoreApplication::processEvents();

    const struct {
        const char* label;
        QRgb colour;
        double shape; // width / height
    } pictures[] = {{"Image3", square, 1.0}, {"Image5", wide, 3.0}};
    for (const auto& p : pictures) {
        auto* label = ControlOf<QLabel>(form.get(), p.label);
        ASSERT_NE(label, nullptr);
        const QRect box = label->contentsRect();
        const QRect drawn = drawnRect(label, p.colour);
        ASSERT_FALSE(drawn.isEmpty()) << p.label;
        // Its own shape, as large as the box allows, centred, whole.
        // Within a pixel's rounding of either side: a small box makes the ratio itself coarse.
        EXPECT_NEAR(drawn.width(), drawn.height() * p.shape, p.shape + 1) << p.label;
        EXPECT_TRUE(drawn.width() >= box.width() - 1 || drawn.height() >= box.height() - 1) << p.label;
        EXPECT_LE(qAbs((drawn.left() - box.left()) - (box.right() - drawn.right())), 1) << p.label;
        EXPECT_LE(qAbs((drawn.top() - box.top()) - (box.bottom() - drawn.bottom())), 1) << p.label;
        EXPECT_TRUE(box.contains(drawn)) << p.label;
    }
    // The cover's box ends above its length and bit-rate captions.
    expectApart(form.get(), {{"Picture6", -1}, {"Label1", 0}, {"Label1", 1}});

    form->close();
    (void)QTest::qWaitFor([&] { return watch.ends > 0; }, 60000); // a limit no load comes near
    EXPECT_EQ(watch.ends, 1);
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
            EXPECT_GE(width, TitleBarWidth(title)) << qPrintable(text) << " " << f;
        }
    AppMessage::SetHandler(old);
    qputenv("CANTORRA_AUTO_ANSWER", autoAnswer);
    // The room is the title's text in the bold title face plus the title bar's buttons.
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GT(TitleBarWidth(title), QFontMetrics(bold).horizontalAdvance(title) + 100);
}

} // namespace
