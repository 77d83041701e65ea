#include "updatecheck.h"

#include "appinfo.h"
#include "download.h"
#include "lookuprun.h"
#include "versionfile.h"
#include "webaddresses.h"
#include "weblookuphost.h"

using namespace webpages;

void UpdateCheck::Run(bool verbose) {
    WebLookupHost& host = run_.Host();
    LookupState& state = run_.State();
    if (state.updateRunning) return;
    // The silent check at start-up asks nothing of a server that was never set.
    const QString site = run_.SiteFor(kUpdateSiteSetting, verbose);
    if (site.isEmpty()) return;
    state.updateRunning = true;
    run_.Yield();
    const QString address = VersionFileAddress(site);
    QByteArray file;
    int status = 0;
    const int result =
        net::DownloadToBytes(address, &file, LookupRun::WebOptions(state.requestTimeoutMs), &status);
    if (result != net::DownloadOk) {
        host.SetBusyPointer(false);
        // No answer at all is the server out of reach; an answer that is no version file is said
        // as the look-ups say it, with the address.
        if (verbose)
            host.ReportError(result == net::DownloadNetworkError && status == 0
                                 ? QStringLiteral("Connection with server is not available.")
                                 : QStringLiteral("The version file %1 could not be downloaded: %2.")
                                       .arg(address, LookupRun::DownloadFailure(result, status)),
                             QString());
        state.updateRunning = false;
        return;
    }
    const VersionRecord record = ReadVersionRecord(file);
    const std::optional<QList<int>> offered = record.valid ? ParseVersion(record.text) : std::nullopt;
    // A file that holds no version number tells nothing: never "the latest
    // version", nor a new one. An empty version text is the server saying "none newer".
    if (!record.valid || (!offered && !record.text.trimmed().isEmpty())) {
        host.SetBusyPointer(false);
        if (verbose)
            host.ReportError(
                QStringLiteral("The version file %1 could not be read: it holds no version number.")
                    .arg(address),
                QString());
        state.updateRunning = false;
        return;
    }
    host.SetBusyPointer(true);
    run_.Yield();
    const QString own = QStringLiteral("%1.%2").arg(AppInfo::VersionMajor()).arg(AppInfo::VersionMinor());
    host.SetBusyPointer(false);
    if (offered && CompareVersions(*offered, {AppInfo::VersionMajor(), AppInfo::VersionMinor()}) > 0) {
        const QString offer = QStringLiteral("New version of ") + AppInfo::Title() +
                              QStringLiteral(" is available.\n\n") + QStringLiteral("Your Version: ") + own +
                              QStringLiteral("\nNew Version: ") + record.text.trimmed() +
                              QStringLiteral("\n\nWould you like to download it now?");
        if (host.AskYesNo(offer, QString())) {
            host.SetBusyPointer(false);
            if (!host.OpenAddress(site.trimmed())) run_.NoProgram(site.trimmed(), AppInfo::Title());
        }
    } else if (verbose) {
        host.Say(QStringLiteral("You have already the latest version of ") + AppInfo::Title());
    }
    state.updateRunning = false;
}
