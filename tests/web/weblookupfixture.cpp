/*
 * Points the site settings of a FakeHost at the local server and hands that host to the commands;
 * AddTrack then fills catalogue and grid together.
 */
#include "weblookupfixture.h"

#include "waitwindow.h"
#include "webaddresses.h"

#include <QCoreApplication>
#include <QDir>

namespace webtest {

void WebLookupTest::SetUp() {
    ASSERT_TRUE(server_.listening());
    CatalogueTest::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function, so it is checked here.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(QDir().mkpath(Covers()));
    ASSERT_TRUE(QDir().mkpath(Artists()));
    auto host = std::make_unique<FakeHost>();
    // Kept because the move below empties host.
    host_ = host.get();
    host_->db = db_;
    host_->file = catalogue_;
    for (const char* site : {webpages::kMusicSiteSetting, webpages::kLyricsSiteSetting,
                             webpages::kStoreSiteSetting, webpages::kUpdateSiteSetting})
        host_->settings.insert(QLatin1String(site), server_.base());
    commands_ = std::make_unique<WebLookupCommands>(std::move(host), nullptr);
    WebLookupCancel = false;
}

void WebLookupTest::TearDown() {
    commands_.reset();
    Form10::Unload();
    // deleteLater waits for an event loop, so pending deletions are forced before the base
    // teardown.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CatalogueTest::TearDown();
}

qint32 WebLookupTest::AddTrack(const Fields& fields, bool tick) {
    const qint32 id = AddTrackRow(fields, {/*keyFromPath=*/false, /*linkFormat=*/false});
    host_->rows << id;
    // Rows count from 1: after the first append the size is 1, which GridRowTrackId reads as
    // rows[0].
    if (tick) host_->ticked.insert(int(host_->rows.size()));
    return id;
}

QStringList WebLookupTest::CoverFiles() const {
    return QDir(Covers()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace webtest
