// Every way a run gives the catalogue another password, followed by a second change of the
// setting made while the program is closed: the next start of the real program still finds the
// password the catalogue carries, opens it without a word and gives it the setting's.
#include "appenv.h"
#include "appglobals.h"
#include "appmessage.h"
#include "cataloguenamedialog.h"
#include "dao/dao.h"
#include "dialogdriver.h"
#include "forms.h"
#include "mainwindow.h"
#include "mainwindowfixture.h"
#include "opencataloguedialog.h"
#include "othershell.h"
#include "tracklist/fieldtable.h"

#include "button/tavbutton.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

namespace {

QString databases() {
    return qEnvironmentVariable("CANTORRA_HOME") + QStringLiteral("/Databases");
}

bool opensWith(const QString& path, const QString& password) {
    try {
        dao::DBEngine::OpenDatabase(path, false, false, QStringLiteral(";pwd=") + password)->Close();
        return true;
    } catch (const dao::DaoError&) {
        return false;
    }
}

ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// How many artists of that name the catalogue holds, read with the password; -1 when it cannot be
// read.
int artistsNamed(const QString& path, const QString& password, const QString& name) {
    try {
        auto db = dao::DBEngine::OpenDatabase(path, false, true, QStringLiteral(";pwd=") + password);
        auto rs =
            db->OpenRecordset(QStringLiteral("SELECT count(*) FROM Artist WHERE Artist = '%1'").arg(name));
        const int count = rs->Fields(0).Value().toInt();
        rs->Close();
        db->Close();
        return count;
    } catch (const dao::DaoError&) {
        return -1;
    }
}

// Types the name into the catalogue name dialog and confirms with Enter.
void typeName(const QString& name, const std::function<void()>& command) {
    DialogDriver driver(QStringLiteral("Form13"), [name](QWidget* w) {
        auto* f = qobject_cast<Form13*>(w);
        f->Text1->setText(name);
        QTest::keyClick(f->Text1, Qt::Key_Return);
    });
    command();
    EXPECT_TRUE(driver.done());
}

// Chooses the catalogue in the Open Database dialog and presses OK.
void chooseCatalogue(const QString& name, const std::function<void()>& command) {
    DialogDriver driver(QStringLiteral("Form16"), [name](QWidget* w) {
        auto* f = qobject_cast<Form16*>(w);
        f->Combo1->setCurrentIndex(f->Combo1->findText(name));
        emit f->cmdOK->Click();
    });
    command();
    EXPECT_TRUE(driver.done());
}

// Answers every message box with Yes or OK and keeps its text.
class Messages {
public:
    Messages() {
        old_ = AppMessage::SetHandler([this](const MessageRequest& r) {
            texts << r.text;
            return (r.flags & 7) == vb::vbYesNo ? vb::vbYes : vb::vbOK;
        });
    }
    ~Messages() { AppMessage::SetHandler(old_); }
    QStringList texts;

private:
    AppMessage::Handler old_;
};

void setPassword(const QString& value) {
    appenv::SetSetting(QStringLiteral("DatabasePassword"), value);
}

// A new user's program folder and settings, the setting at `password`.
void startAfresh(const QString& password) {
    appenv::NewProgramFolder();
    appenv::ClearSettings();
    VisibleFields.clear();
    setPassword(password);
}

// New Database makes Other.mmf, and Open Database comes back to music.mmf.
void makeOtherAndComeBack(Form1& form) {
    typeName(QStringLiteral("Other"), [&] { form.new_database_Click(); });
    chooseCatalogue(QStringLiteral("music.mmf"), [&] { form.open_database_Click(); });
}

// A run of the main window in this process, from its start to the user's leaving: a new process's
// password in use, the whole start-up, `during` while it runs, the exit sequence. The texts of the
// message boxes it showed.
QStringList run(const std::function<void(Form1&)>& during) {
    dao::DBEngine::SetDefaultPassword(QString());
    Messages messages;
    mainwindowfixture::ExitWatch watch;
    auto form = mainwindowfixture::StartAtOnce();
    during(*form);
    mainwindowfixture::Leave(*form, watch);
    return messages.texts;
}

// The message boxes a run of the real program showed, from its error output.
QString boxesOf(QProcess& program) {
    QString boxes;
    for (const QString& line :
         QString::fromLocal8Bit(program.readAllStandardError()).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("MsgBox:"))) boxes += line + QLatin1Char('\n');
    return boxes;
}

// A start of the real program, left at once as by closing its window; what it said in boxes.
// `killAt` ("<step>:<text>", see killatrename.c) kills it at that step instead: at its opening,
// or at its exit, after `whileRunning`.
QString startTheProgram(const QString& killAt = QString(), const std::function<void()>& whileRunning = {}) {
    const QString ready = appenv::Root() + QStringLiteral("/ready-passwordroutes");
    QFile::remove(ready);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CANTORRA_READY_FILE"), ready);
    if (!killAt.isEmpty()) {
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KILL_AT_RENAME));
        env.insert(QStringLiteral("CANTORRA_KILL_AT"), killAt);
    }
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(CANTORRA_DATABASE_EXE));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return QFileInfo::exists(ready) || program.state() == QProcess::NotRunning; }, 30000));
    if (program.state() != QProcess::NotRunning) {
        if (whileRunning) whileRunning();
        program.terminate();
    }
    if (program.state() != QProcess::NotRunning) {
        EXPECT_TRUE(program.waitForFinished(30000));
    }
    if (killAt.isEmpty()) {
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    } else {
        EXPECT_EQ(program.exitStatus(), QProcess::CrashExit) << "not killed at " << killAt.toStdString();
    }
    return boxesOf(program);
}

// A real start of each catalogue in turn, the one the last run left first: each opens with no
// box and carries the setting's password afterwards.
void expectEveryCatalogueOpens(const QString& next, const QString& password) {
    QStringList names = QDir(databases()).entryList({QStringLiteral("*.mmf")}, QDir::Files);
    names.removeAll(next);
    names.prepend(next);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        appenv::SetSetting(QStringLiteral("LastAccessDatabase"), name);
        EXPECT_EQ(startTheProgram(), QString());
        EXPECT_TRUE(opensWith(databases() + QLatin1Char('/') + name, password));
    }
}

TEST(PasswordRoutes, ASecondChangeMadeWhileTheProgramIsClosedStillFindsTheCatalogue) {
    const QString inUseBefore = dao::DBEngine::DefaultPassword();
    const QString first = QStringLiteral("the user's own"), second = QStringLiteral("changed by the run"),
                  third = QStringLiteral("changed while closed");
    const auto leaveNoChange = [](Form1&) {};
    const struct {
        const char* route;
        bool madeByTheRun;                  // the run makes the catalogue: no run before it
        bool changedBefore;                 // the setting changed before the run, else while it runs
        std::function<void(Form1&)> during; // what the run does after the change
        const char* next;                   // the catalogue the next start opens
        QStringList boxes;                  // what the run says
        std::function<void(Form1&)> before = [](Form1&) {}; // what the run before it does
        const char* untouched = "";                         // a catalogue the run never opens
    } cases[] = {
        {"the exit", false, false, leaveNoChange, "music.mmf", {}},
        {"the opening", false, true, leaveNoChange, "music.mmf", {}},
        {"the first start, which makes the catalogue", true, true, leaveNoChange, "music.mmf", {}},
        {"New Database, then the exit",
         false,
         false,
         [](Form1& form) { typeName(QStringLiteral("Second"), [&] { form.new_database_Click(); }); },
         "Second.mmf",
         {}},
        {"Save Database As, then the exit",
         false,
         false,
         [](Form1& form) { typeName(QStringLiteral("Copy"), [&] { form.save_database_Click(); }); },
         "Copy.mmf",
         {}},
        {"Open Database, then the exit", false, false, makeOtherAndComeBack, "music.mmf", {}},
        {"a catalogue the run leaves untouched",
         false,
         false,
         leaveNoChange,
         "music.mmf",
         {},
         makeOtherAndComeBack,
         "Other.mmf"},
        {"Compact and Repair, then the exit",
         false,
         false,
         [](Form1& form) { form.compact_database_Click(); },
         "music.mmf",
         {QStringLiteral("Are you sure you want to Compact and Repair Database [ music.mmf ]?"),
          QStringLiteral("Completed successfully.")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        startAfresh(first);
        if (!c.madeByTheRun) {
            EXPECT_EQ(run(c.before), QStringList());
        }
        if (c.changedBefore) setPassword(second);
        EXPECT_EQ(run([&](Form1& form) {
                      if (!c.changedBefore) setPassword(second);
                      c.during(form);
                  }),
                  c.boxes);
        // Every catalogue the run left carries the setting's password; one it never opened, the
        // password it had.
        const QStringList made = QDir(databases()).entryList({QStringLiteral("*.mmf")}, QDir::Files);
        for (const QString& name : made)
            EXPECT_TRUE(opensWith(databases() + QLatin1Char('/') + name,
                                  name == QLatin1String(c.untouched) ? first : second))
                << name.toStdString();

        setPassword(third);
        expectEveryCatalogueOpens(QLatin1String(c.next), third);
    }
    appenv::ClearSettings();
    dao::DBEngine::SetDefaultPassword(inUseBefore);
}

// The run makes a catalogue (Save Database As, New Database), the user goes back to the first
// one and leaves; the setting is changed twice while the program is closed, each time followed by
// a start and an exit; then File > Open reaches the catalogue made, which opens without a word.
TEST(PasswordRoutes, ACatalogueTheRunMadeOpensAfterTwoChangesWhileClosed) {
    const QString inUseBefore = dao::DBEngine::DefaultPassword();
    const QString first = QStringLiteral("the user's own"), second = QStringLiteral("changed once"),
                  third = QStringLiteral("changed again");
    const struct {
        const char* route;
        void (Form1::*command)();
        QString name;
    } cases[] = {{"Save Database As", &Form1::save_database_Click, QStringLiteral("Copy")},
                 {"New Database", &Form1::new_database_Click, QStringLiteral("Second")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        startAfresh(first);
        EXPECT_EQ(run([](Form1&) {}), QStringList()); // makes music.mmf
        EXPECT_EQ(run([&](Form1& form) {
                      typeName(c.name, [&] { (form.*c.command)(); });
                      chooseCatalogue(QStringLiteral("music.mmf"), [&] { form.open_database_Click(); });
                  }),
                  QStringList());
        const QString made = databases() + QLatin1Char('/') + c.name + QStringLiteral(".mmf");
        ASSERT_TRUE(opensWith(made, first));
        setPassword(second);
        EXPECT_EQ(run([](Form1&) {}), QStringList());
        setPassword(third);
        EXPECT_EQ(run([&](Form1& form) {
                      chooseCatalogue(c.name + QStringLiteral(".mmf"), [&] { form.open_database_Click(); });
                      EXPECT_EQ(QFileInfo(CurrentDatabasePath).fileName(), c.name + QStringLiteral(".mmf"));
                  }),
                  QStringList());
        EXPECT_TRUE(opensWith(made, third));
    }
    appenv::ClearSettings();
    dao::DBEngine::SetDefaultPassword(inUseBefore);
}

// The real program killed right after the rename that gives the catalogue the changed password,
// before anything else is written: at its exit (the setting changed while it ran) or at its
// opening (changed while it was closed). A second change while it is closed, then a real start
// of every catalogue: each opens with no box.
TEST(PasswordRoutes, AKillRightAfterTheRenameAndASecondChangeWhileClosedLockNothingOut) {
    const QString first = QStringLiteral("the user's own"), second = QStringLiteral("changed once"),
                  third = QStringLiteral("changed while closed");
    for (const bool atTheExit : {true, false}) {
        SCOPED_TRACE(atTheExit ? "the exit" : "the opening");
        appenv::NewProgramFolder();
        appenv::ClearSettings();
        setPassword(first);
        EXPECT_EQ(startTheProgram(), QString()); // makes music.mmf
        const QString music = databases() + QStringLiteral("/music.mmf");
        ASSERT_TRUE(opensWith(music, first));
        // A second catalogue, left with the first password by a run that comes back.
        dao::DBEngine::SetDefaultPassword(QString());
        EXPECT_EQ(run(makeOtherAndComeBack), QStringList());
        if (atTheExit) {
            startTheProgram(QStringLiteral("renamed:/music.mmf"), [&] { setPassword(second); });
        } else {
            setPassword(second);
            startTheProgram(QStringLiteral("renamed:/music.mmf"));
        }
        ASSERT_TRUE(opensWith(music, second));

        setPassword(third);
        expectEveryCatalogueOpens(QStringLiteral("music.mmf"), third);
    }
    appenv::ClearSettings();
}

// The setting changed while the program was closed, and the catalogue open in the sqlcipher shell
// at the next start (the shell has read it or not): the start names the other program's hold, not
// a password, and lists the catalogue under the password it carries; once the shell has gone, the
// next start gives the catalogue the setting's password without a word.
TEST(PasswordRoutes, AChangeWhileClosedWaitsForAnotherProgramThatHasTheCatalogueOpen) {
    const QString inUseBefore = dao::DBEngine::DefaultPassword();
    const QString first = QStringLiteral("the user's own"), second = QStringLiteral("changed while closed");
    for (const auto& h : OtherProgram::kEveryWay) {
        SCOPED_TRACE(h.what);
        startAfresh(first);
        EXPECT_EQ(run([](Form1&) {}), QStringList()); // makes music.mmf
        const QString music = databases() + QStringLiteral("/music.mmf");
        {
            auto d = dao::DBEngine::OpenDatabase(music, false, false, QStringLiteral(";pwd=") + first);
            d->Execute(QStringLiteral("INSERT INTO MediaFiles (Title, FileName, FilePath) VALUES ('Song', "
                                      "'Song.mp3', '/m')"),
                       dao::dbFailOnError);
            d->Close();
        }
        setPassword(second);
        {
            OtherProgram shell(music, first, QStringLiteral(JETNOCASE_EXTENSION), h.hold);
            ASSERT_TRUE(shell.holding());
            int tracks = -1;
            const QStringList boxes = run([&](Form1& form) {
                try {
                    auto rs = form.Data1().Database()->OpenRecordset(
                        QStringLiteral("SELECT count(*) FROM MediaFiles"));
                    tracks = rs->Fields(0).Value().toInt();
                    rs->Close();
                } catch (const dao::DaoError& e) {
                    ADD_FAILURE() << "the window reads no catalogue: " << e.description().toStdString();
                }
            });
            EXPECT_EQ(boxes.join(QLatin1Char('|')).toStdString(),
                      QStringLiteral(
                          "The catalogue '%1' still carries its earlier password: another program has "
                          "the file open, so it could not take the new one.\n\nThe catalogue is opened "
                          "with the password it carries. Close it in the other program; it takes the new "
                          "password when this program next leaves it.")
                          .arg(music)
                          .toStdString());
            EXPECT_EQ(tracks, 1);
            EXPECT_EQ(shell.commitAndLeave(QStringLiteral("SELECT count(*) FROM MediaFiles;")).toStdString(),
                      "");
        }
        EXPECT_TRUE(opensWith(music, first));
        EXPECT_EQ(run([](Form1&) {}), QStringList());
        EXPECT_TRUE(opensWith(music, second));
    }
    appenv::ClearSettings();
    dao::DBEngine::SetDefaultPassword(inUseBefore);
}

// The catalogue reached through a link (Databases/music.mmf leads to a file in a folder elsewhere),
// and the sqlcipher shell opened on it as the README shows, having read nothing yet (so it holds no
// lock): a change of the setting waits at the start (made while the program was closed), at the
// exit and when New Database or Open Database leaves the catalogue (made while the program ran).
// The file behind the link is never replaced under the shell, whose write is kept, and the link
// stays; once the shell has gone, the next start gives the catalogue the setting's password.
TEST(PasswordRoutes, ACatalogueBehindALinkWaitsForAProgramThatOpenedItAndReadNothing) {
    if (!OtherProgram::Available()) GTEST_SKIP() << "no sqlcipher shell here";
    const QString inUseBefore = dao::DBEngine::DefaultPassword();
    const QString first = QStringLiteral("the user's own"), second = QStringLiteral("changed");
    const QString held = QStringLiteral(
        "The catalogue '%1' still carries its earlier password: another program has the file open, so it "
        "could not take the new one.\n\nThe catalogue is opened with the password it carries. Close it in "
        "the other program; it takes the new password when this program next leaves it.");
    const struct {
        const char* route;
        bool changedBefore;                 // the setting changed while the program was closed
        std::function<void(Form1&)> during; // what the run does once the shell has the catalogue open
        bool toldAtTheStart;                // the start says the change waits
    } cases[] = {
        {"the start", true, [](Form1&) {}, true},
        {"the exit", false, [](Form1&) {}, false},
        {"New Database", false,
         [](Form1& form) { typeName(QStringLiteral("Second"), [&] { form.new_database_Click(); }); }, false},
        {"Open Database", false,
         [](Form1& form) {
             chooseCatalogue(QStringLiteral("Other.mmf"), [&] { form.open_database_Click(); });
         },
         false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        startAfresh(first);
        EXPECT_EQ(run(makeOtherAndComeBack), QStringList()); // music.mmf and Other.mmf
        const QString link = databases() + QStringLiteral("/music.mmf");
        const QString elsewhere = appenv::Root() + QStringLiteral("/elsewhere%1").arg(++n);
        const QString file = elsewhere + QStringLiteral("/Real.mmf");
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        ASSERT_TRUE(QFile::rename(link, file));
        ASSERT_TRUE(QFile::link(file, link));
        const ino_t before = inodeOf(file);

        if (c.changedBefore) setPassword(second);
        std::unique_ptr<OtherProgram> shell;
        const auto openTheShell = [&] {
            shell = std::make_unique<OtherProgram>(link, first, QStringLiteral(JETNOCASE_EXTENSION),
                                                   OtherProgram::OpenedUnread);
            ASSERT_TRUE(shell->holding()) << shell->FirstRead().toStdString();
        };
        if (c.changedBefore) openTheShell();
        const QStringList boxes = run([&](Form1& form) {
            if (!c.changedBefore) {
                setPassword(second);
                openTheShell();
            }
            c.during(form);
        });
        EXPECT_EQ(boxes.join(QLatin1Char('|')).toStdString(),
                  (c.toldAtTheStart ? held.arg(link) : QString()).toStdString());
        EXPECT_EQ(inodeOf(file), before) << "the file behind the link was replaced under the shell";
        ASSERT_TRUE(shell);
        EXPECT_EQ(
            shell->commitAndLeave(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('From the shell');"))
                .toStdString(),
            "");
        shell.reset();
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_TRUE(opensWith(file, first));
        EXPECT_EQ(artistsNamed(file, first, QStringLiteral("From the shell")), 1);

        // The shell has gone: the next start on the catalogue gives it the setting's password,
        // in the place of the file behind the link.
        appenv::SetSetting(QStringLiteral("LastAccessDatabase"), QStringLiteral("music.mmf"));
        EXPECT_EQ(run([](Form1&) {}).join(QLatin1Char('|')).toStdString(), "");
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_NE(inodeOf(file), before);
        EXPECT_TRUE(opensWith(file, second));
        EXPECT_EQ(artistsNamed(file, second, QStringLiteral("From the shell")), 1);
    }
    appenv::ClearSettings();
    dao::DBEngine::SetDefaultPassword(inUseBefore);
}

} // namespace
