/*
 * Checks the about box and the progress window by building the real forms and reading their public
 * child widgets. HookRecorder swaps in appearance hooks that note object names, and MailCatcher
 * stands in for the desktop's mail program. The modal tests queue a zero timer before the blocking
 * call, so the click or key arrives from inside the box's own event loop. The progress window is
 * one shared instance, so its test unloads it at the end.
 */
#include "aboutbox.h"
#include "appinfo.h"
#include "button/tavbutton.h"
#include "formhooks.h"
#include "gradcontainer/ucgradcontainer.h"
#include "progressbar/rozadbar.h"
#include "progresswindow.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

namespace {

// Records the windows the appearance procedures were called for.
struct HookRecorder {
    QVector<QString> skinned, centred;
    HookRecorder() {
        FormHooks::SetApplySkinToForm([this](QWidget* w) { skinned << w->objectName(); });
        FormHooks::SetCenterForm([this](QWidget* w) { centred << w->objectName(); });
    }
    // The hooks capture `this`, so they are replaced with empty ones before the recorder goes
    // away; otherwise a form built later would call into a dead object.
    ~HookRecorder() {
        FormHooks::SetApplySkinToForm({});
        FormHooks::SetCenterForm({});
    }
};

} // namespace

// QDesktopServices finds the slot by its name as text, so the catcher has to be a QObject with
// `open` declared as a slot.
class MailCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

TEST(frmAbout, ShowsTitleVersionAndTheMainWindowsCaption) {
    HookRecorder hooks;
    frmAbout about;
    const QString version = QString("%1.%2").arg(AppInfo::VersionMajor()).arg(AppInfo::VersionMinor());
    EXPECT_EQ(about.windowTitle(), " Cantorra Database v" + version);
    EXPECT_EQ(about.Label1->text(), "Cantorra Database");
    EXPECT_EQ(about.Label2->text(), "Version: " + version);
    // One entry means the hook ran once, and it ran during construction, since the box is never
    // shown here.
    EXPECT_EQ(hooks.skinned, QVector<QString>({"frmAbout"}));
    EXPECT_EQ(hooks.centred, QVector<QString>({"frmAbout"}));
    for (const char* name : {"Label1", "Label2", "Label4", "Image1", "Command1", "ucGradContainer1"})
        EXPECT_NE(about.findChild<QWidget*>(name), nullptr) << name;

    // With a main window, its caption (one leading blank) and its icon; the
    // same each time the box opens.
    QWidget main;
    main.setObjectName("Form1");
    main.setWindowTitle("Cantorra Database v9.9");
    QPixmap red(16, 16);
    red.fill(Qt::red);
    main.setWindowIcon(QIcon(red));
    for (int i = 0; i < 2; ++i) {
        frmAbout again;
        // The second pass would show two blanks if opening the box wrote its own caption back to
        // the main window.
        EXPECT_EQ(again.windowTitle(), " Cantorra Database v9.9");
        EXPECT_EQ(again.Label1->text(), "Cantorra Database");
        const QImage icon = again.Image1->pixmap().toImage();
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.pixelColor(icon.width() / 2, icon.height() / 2), QColor(Qt::red));
    }
}

TEST(frmAbout, MailLinkSubjectIsCantorraDatabaseAndTheTitle) {
    const QUrl url = AppInfo::SupportMailUrl();
    EXPECT_EQ(url.scheme(), "mailto");
    EXPECT_EQ(url.path(), AppInfo::SupportMail());
    EXPECT_EQ(QUrlQuery(url).queryItemValue("Subject", QUrl::FullyDecoded),
              "CantorraDatabaseCantorra Database");

    MailCatcher catcher;
    QDesktopServices::setUrlHandler("mailto", &catcher, "open");
    frmAbout about;
    about.show();
    QTest::mouseClick(about.Label4, Qt::LeftButton);
    // Unset before the assertions: ASSERT_EQ returns from the test on failure, and the handler
    // would then still point at the destroyed local catcher.
    QDesktopServices::unsetUrlHandler("mailto");
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], url);
}

TEST(frmAbout, CloseButtonEndsTheModalBox) {
    QPointer<frmAbout> seen;
    QTimer::singleShot(0, [&seen] {
        seen = qobject_cast<frmAbout*>(QApplication::activeModalWidget());
        ASSERT_TRUE(seen);
        QTest::mouseClick(seen->Command1, Qt::LeftButton);
    });
    frmAbout::ShowModal();
    // QPointer turns null when the object is destroyed, so a box that was merely hidden would fail
    // here.
    EXPECT_TRUE(seen.isNull()); // unloaded once it closed
}

TEST(frmAbout, EnterAndEscapeEndTheModalBox) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        bool seen = false;
        QTimer::singleShot(0, [&seen, key] {
            auto* box = qobject_cast<frmAbout*>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            // Set before the key is sent; ShowModal returning then shows that the key closed the
            // box.
            seen = true;
            QTest::keyClick(box, key);
        });
        frmAbout::ShowModal();
        EXPECT_TRUE(seen) << key;
    }
}

TEST(Form14, EachUseStartsAfresh) {
    HookRecorder hooks;
    EXPECT_FALSE(Form14::IsLoaded());
    Form14* form = Form14::Instance();
    EXPECT_EQ(Form14::Instance(), form); // loaded once
    EXPECT_EQ(hooks.centred, QVector<QString>({"Form14"}));
    EXPECT_EQ(hooks.skinned, QVector<QString>({"Form14"}));
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(form->isModal());
    EXPECT_EQ(form->ucGradContainer1->BackColor1(),
              OleColors::FromQColor(form->palette().color(form->backgroundRole())));

    // A caller's sequence: maximum, title, message, value, show.
    form->RozadBar1->setMax(3);
    form->Label1->setText("Save Database");
    form->Label2->setText("Saving Database....");
    form->RozadBar1->setValue(1);
    form->show();
    form->Label2->setText("Copying Resources....");
    form->RozadBar1->setValue(2);
    EXPECT_EQ(form->Label1->text(), "Save Database");
    // The exact share is 329 * 2 / 3, about 219.3; the fill stops at 210, the last whole step that
    // fits.
    EXPECT_EQ(form->RozadBar1->LastFill().FillRect.width(), 210); // 2/3 of 329, whole steps
    Form14::Unload();
    EXPECT_FALSE(Form14::IsLoaded());

    // `form` dangles after Unload, and the new window may even reuse its address, so freshness is
    // judged by contents: the maximum is back at 100, not 3.
    Form14* next = Form14::Instance();
    EXPECT_TRUE(next->Label1->text().isEmpty());
    EXPECT_TRUE(next->Label2->text().isEmpty());
    EXPECT_EQ(next->RozadBar1->Value(), 0);
    EXPECT_EQ(next->RozadBar1->Max(), 100);
    EXPECT_EQ(next->findChild<RozadBar*>("RozadBar1"), next->RozadBar1);
    Form14::Unload();
}

#include "forms_test.moc"
