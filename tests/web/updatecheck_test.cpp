// The update check from the menu and, silently, at the first activation.
#include "appinfo.h"
#include "appmessage.h"
#include "webaddresses.h"
#include "weblookupfixture.h"

namespace webtest {

namespace {

// Builds the 128-byte record the update check reads: the text's length goes into byte 2 and the
// text itself from byte 4, the rest stays zero. For "99.1" byte 2 is 4 and bytes 4 to 7 hold the
// text. The replacement takes out as many bytes as it puts in, so the size holds; the final cut
// matters for a text of more than 124 bytes. An empty text still gives a full record with length
// 0, which the check treats differently from an empty file.
QByteArray versionFile(const QByteArray& text) {
    QByteArray file(128, '\0');
    file[0] = 8;
    file[2] = char(text.size());
    file.replace(4, text.size(), text);
    return file.left(128);
}

// Major and minor joined by a dot, such as "2.0", the form in which the messages show the
// program's own version.
QByteArray ownVersion() {
    return QByteArray::number(AppInfo::VersionMajor()) + '.' + QByteArray::number(AppInfo::VersionMinor());
}

const char* kUnreachable = "Connection with server is not available.";

// The slash before media.dat is added here, so the base must come without one; the reason comes
// without its full stop.
std::string notDownloaded(const QString& base, const char* why) {
    return "The version file " + base.toStdString() + "/media.dat could not be downloaded: " + why + ".";
}

// Expected both for a file with no bytes and for a record whose text is not a version number.
std::string unreadable(const QString& base) {
    return "The version file " + base.toStdString() +
           "/media.dat could not be read: it holds no version number.";
}

} // namespace

// Runs every case twice against the same path, first from the menu and then as a start-up. From
// the menu each outcome gives a message; at start-up the offer of a newer version is the one
// outcome that speaks.
TEST_F(WebLookupTest, UpdateCheckFromTheMenuAndAtStartUp) {
    const std::string latest = "You have already the latest version of " + AppInfo::Title().toStdString();
    const std::string offer = "New version of " + AppInfo::Title().toStdString() +
                              " is available.\n\nYour Version: " + ownVersion().toStdString() +
                              "\nNew Version: 99.1\n\nWould you like to download it now?";
    struct Case {
        const char* name;
        QByteArray file; // served at /media.dat unless `reachable` is false
        bool reachable;
        int status;            // the status it is served with: 302 back to itself, 0 not as HTTP
        std::string fromMenu;  // "" for no message
        std::string atStartUp; // "" for no message
    } cases[] = {
        {"same version", versionFile(ownVersion()), true, 200, latest, ""},
        {"newer version", versionFile("99.1"), true, 200, offer, offer},
        {"empty version text", versionFile(""), true, 200, latest, ""},
        {"empty file", QByteArray(), true, 200, unreadable(server_.base()), ""},
        {"unreachable host", QByteArray(), false, 200, kUnreachable, ""},
        {"server error", QByteArray(), true, 500, notDownloaded(server_.base(), "HTTP status 500"), ""},
        {"no such file", QByteArray(), true, 404, notDownloaded(server_.base(), "HTTP status 404"), ""},
        {"redirect loop", QByteArray(), true, 302, notDownloaded(server_.base(), "too many redirects"), ""},
        {"not an HTTP reply", "SSH-2.0-OpenSSH_9.2p1\r\n", true, 0,
         notDownloaded(server_.base(), "the server's reply was not understood"), ""},
    };
    // The case with the unreachable host has status 200 and so serves an empty file here as well;
    // it is the setting below that keeps its request away from this server.
    for (const Case& c : cases) {
        if (c.status == 200)
            server_.serve("/media.dat", c.file, "application/octet-stream");
        else if (c.status == 302)
            server_.redirect("/media.dat", "/media.dat");
        else if (c.status == 0)
            server_.raw("/media.dat", c.file);
        else
            server_.fail("/media.dat", c.status);
        // Written for every case, so the address that cannot be reached does not carry over to the
        // cases after it.
        host_->settings.insert(QLatin1String(webpages::kUpdateSiteSetting),
                               c.reachable ? server_.base() : UnreachableBase());
        for (const bool startUp : {false, true}) {
            host_->messages.clear();
            host_->messageFlags.clear();
            server_.requested.clear();
            if (startUp) {
                // The check at start-up belongs to the first activation. Without this reset the
                // cases after the first would ask nothing at start-up and their silence would
                // prove nothing.
                commands_->setActivatedOnce(false);
                commands_->Form_Activate(true);
                // The silent check must leave the verbose flag set, or the next check from the
                // menu would keep its failures to itself.
                EXPECT_TRUE(commands_->UpdateCheckVerbose()) << c.name;
            } else {
                commands_->check_for_updates_menu_Click();
            }
            const std::string expected = startUp ? c.atStartUp : c.fromMenu;
            if (expected.empty()) {
                EXPECT_TRUE(host_->messages.isEmpty()) << c.name << " start-up " << startUp;
            } else {
                // Stops the test here, because first() below needs a list that is not empty.
                ASSERT_EQ(host_->messages.size(), 1) << c.name << " start-up " << startUp;
                EXPECT_EQ(host_->messages.first().toStdString(), expected) << c.name;
                // The box follows from the text: the offer asks Yes or No with a question icon,
                // the latest-version message has a plain OK, and any failure has OK with the
                // critical icon. A 404 from the menu therefore expects vbOKOnly | vbCritical.
                const int flags = expected == offer    ? vb::vbYesNo | vb::vbQuestion
                                  : expected == latest ? vb::vbOKOnly
                                                       : vb::vbOKOnly | vb::vbCritical;
                EXPECT_EQ(host_->messageFlags.first(), flags) << c.name;
            }
            // A redirect loop asks until the redirects allowed run out; a connection closed
            // without an HTTP reply is asked again a few times by the toolkit.
            if (c.status == 302 || c.status == 0) {
                EXPECT_GE(server_.requested.size(), c.status == 302 ? 2 : 1) << c.name;
                // However often the request is repeated, nothing but the version file may be asked
                // for.
                EXPECT_EQ(server_.requested.count(QStringLiteral("/media.dat")), server_.requested.size());
            } else
                EXPECT_EQ(server_.requested, c.reachable ? QStringList{"/media.dat"} : QStringList())
                    << c.name;
        }
    }
    // The list of opened addresses is not cleared inside the loops, so this one look covers all
    // cases and both ways of starting.
    EXPECT_TRUE(host_->opened.isEmpty()); // every offer was answered No
}

// Versions are compared part by part as numbers; a text that is no version
// number is never offered, nor taken for the latest.
TEST_F(WebLookupTest, VersionsComparedAsNumbers) {
    ASSERT_EQ(ownVersion(), "2.0") << "the table is written for version 2.0";
    const std::string latest = "You have already the latest version of " + AppInfo::Title().toStdString();
    const auto offer = [](const char* version) {
        return "New version of " + AppInfo::Title().toStdString() +
               " is available.\n\nYour Version: 2.0\nNew Version: " + version +
               "\n\nWould you like to download it now?";
    };
    // Rows where comparing text would go wrong: "10.0" sorts before "2.0" as text but is newer,
    // and "1.10" has parts 1 and 10, so it stays older. " 2 " loses its blanks and its missing
    // part counts as 0, which makes it equal to 2.0; "2.0.1" has a further part above 0. The empty
    // part in "2..0" makes the text unreadable.
    const struct {
        const char* served;
        std::string message;
    } cases[] = {
        {"1.5", latest},
        {"2.0", latest},
        {"2.00", latest},
        {" 2 ", latest},
        {"1.10", latest},
        {"2.0.1", offer("2.0.1")},
        {"10.0", offer("10.0")},
        {"abc", unreadable(server_.base())},
        {"2.0b", unreadable(server_.base())},
        {"2..0", unreadable(server_.base())},
    };
    for (const auto& c : cases) {
        // The update address is not set in this test: the fixture's own setting has to name this
        // server already.
        server_.serve("/media.dat", versionFile(c.served), "application/octet-stream");
        host_->messages.clear();
        commands_->check_for_updates_menu_Click();
        EXPECT_EQ(host_->messages, QStringList{QString::fromStdString(c.message)}) << c.served;
    }
    EXPECT_TRUE(host_->opened.isEmpty());
}

// Yes opens the address the UpdateServer setting names.
TEST_F(WebLookupTest, YesOpensTheUpdateServer) {
    server_.serve("/media.dat", versionFile("3.00"), "application/octet-stream");
    // The setting ends in a slash and a blank. The blank must go and the slash stay in the address
    // opened, while the version file must still be asked for as /media.dat, with no doubled slash.
    host_->settings.insert(QLatin1String(webpages::kUpdateSiteSetting),
                           server_.base() + QStringLiteral("/ "));
    host_->answer = vb::vbYes;
    commands_->check_for_updates_menu_Click();
    EXPECT_EQ(host_->opened, QStringList{server_.base() + QStringLiteral("/")});
    EXPECT_EQ(host_->messages.size(), 1); // the offer alone

    // No browser could be started for the address: said after the offer.
    host_->canOpen = false;
    host_->messages.clear();
    commands_->check_for_updates_menu_Click();
    // Message 0 is the offer, still answered Yes, and message 1 the failure to open; the size is
    // asserted before index 1 is read.
    ASSERT_EQ(host_->messages.size(), 2);
    EXPECT_TRUE(host_->messages[1].startsWith(QStringLiteral("No program could be started to open:\n")));
}

TEST_F(WebLookupTest, OnlyTheFirstActivationChecksAndOnlyWhenAsked) {
    server_.serve("/media.dat", versionFile("99.1"), "application/octet-stream");
    // This activation uses up the first one without asking for a check, so the next call, which
    // does ask, comes too late to start one.
    commands_->Form_Activate(false);
    EXPECT_TRUE(server_.requested.isEmpty());
    commands_->Form_Activate(true); // a later activation
    EXPECT_TRUE(server_.requested.isEmpty());
    EXPECT_TRUE(host_->messages.isEmpty());
    // A check from the menu still reports an unreachable server.
    host_->settings.insert(QLatin1String(webpages::kUpdateSiteSetting), UnreachableBase());
    commands_->check_for_updates_menu_Click();
    EXPECT_EQ(host_->messages, QStringList{kUnreachable});
}

} // namespace webtest
