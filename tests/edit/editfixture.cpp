/*
 * Builds the surroundings of the Edit Track window for each test and takes them down again:
 * picture folders, the recording main window and the form registration. The window is unloaded
 * first, while the host it points to still exists.
 */
#include "editfixture.h"

#include "edithooks.h"
#include "edittrackwindow.h"
#include "forms.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

namespace edittest {

void EditTest::SetUp() {
    CatalogueTest::SetUp();
    // A fatal failure in the base only ends the base's SetUp, so it has to be asked for here.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(QDir().mkpath(Covers()));
    ASSERT_TRUE(QDir().mkpath(Artists()));
    host_.path = catalogue_;
    Forms::Register(QStringLiteral("Form3"), [this] { return new Form3(&host_); });
    host_.onMessage = [this](const QString& text, int, const QString& title, QWidget*) {
        messages_ << title + QLatin1Char('|') + text;
        return vb::vbOK;
    };
}

void EditTest::TearDown() {
    Form3::Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Forms::Unregister(QStringLiteral("Form3"));
    EditHooks::SetFileDialogHandler({});
    EditHooks::SetOpenHandler({});
    CatalogueTest::TearDown();
}

Form3* EditTest::Window() {
    return Form3::Instance();
}

qint32 EditTest::AddTrack(const Fields& fields) {
    return AddTrackRow(fields, {});
}

bool EditTest::WritePng(const QString& path, unsigned rgb) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(rgb));
    return image.save(path, "PNG");
}

} // namespace edittest
