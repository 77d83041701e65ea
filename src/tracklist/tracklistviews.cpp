// The saved views: the list of Views/*.vin, loading the chosen one, and
// saving the current column set under a name.
#include "tracklistpane.h"

#include "combobox/ecombobox.h"
#include "fieldtable.h"
#include "grid/rozadgridcontrol.h"
#include "programfolder.h"
#include "tracklisthost.h"
#include "tracklistquery.h"
#include "viewfile.h"
#include "writefile.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString viewsFolder() {
    return ProgramFolder() + QStringLiteral("/Views");
}

} // namespace

void TrackListPane::GetViews() {
    int select = 0;
    // Listed by name, without letter case, as the folder listing the design relied on
    // gave them.
    const QStringList files =
        QDir(viewsFolder())
            .entryList({QStringLiteral("*.vin")}, QDir::Files | QDir::Hidden | QDir::System | QDir::Readable,
                       QDir::Name | QDir::IgnoreCase);
    const QString current = host_.CurrentView().toLower();
    Combo5->Clear();
    viewFiles_.clear();
    int marked = -1;
    for (const QString& file : files) {
        // The view's name as the user gave it; the file it is kept in beside it.
        Combo5->AddItem(file.left(file.size() - 4));
        viewFiles_ << file;
        const QString lower = file.toLower();
        if (current.size() >= lower.size() && current.right(lower.size()) == lower)
            select = marked = Combo5->ListCount() - 1;
    }
    Combo5->MarkItem(marked);
    Combo5->setListIndex(select);
}

QString TrackListPane::viewFileOf(const QString& shown) const {
    for (const QString& file : viewFiles_)
        if (file.left(file.size() - 4) == shown) return file;
    // A name typed into the list's box.
    return shown.endsWith(QLatin1String(".vin"), Qt::CaseInsensitive) ? shown
                                                                      : shown + QStringLiteral(".vin");
}

void TrackListPane::Combo5_Click() {
    // A view sets columns of the field table; before any catalogue gave one there is nothing to
    // set, and the columns the user chose stay for the catalogue that gives it.
    if (!ViewLoadEnabled_ || FieldTable.empty()) return;
    const QString name = viewFileOf(Combo5->text());
    const QString path = ViewFile::PathIn(viewsFolder(), name);
    if (path.isEmpty()) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    // A view that cannot be read whole leaves the current column set as it is.
    const auto view = ViewFile::Read(file.readAll(), FieldTable);
    if (!view) return;
    FieldTable = view->table;
    if (keepShownColumns_)
        for (FieldInfo& f : FieldTable)
            f.Visible = VisibleFields.contains(f.Name);
    else
        VisibleFields = view->visible;
    for (int i = 0; i < int(FieldTable.size()); ++i)
        if (QAction* item = host_.MenuAction(QStringLiteral("SubColumns_menu"), i))
            item->setChecked(FieldTable[size_t(i)].Visible);
    host_.SetCurrentView(name);
    Combo5->MarkItem(int(viewFiles_.indexOf(name)));
    setGRID();
    QString where = TrackListQuery::LastCommand();
    QString display;
    UpdateRecords_RozadGrid(where, display);
    // Another set of columns starts at its first, the tick column, whatever the old set's scroll.
    if (RozadGrid1->Columns() > 0) RozadGrid1->ScrollColumnIntoView(1);
}

void TrackListPane::takeColumnWidths() {
    for (FieldInfo& f : FieldTable) {
        if (!f.Visible) continue;
        const int width = GridColumnWidth(f.Name);
        if (width >= 0) f.Width = width;
    }
}

bool TrackListPane::writeView(const QString& path, QString* reason) {
    QDir().mkpath(viewsFolder());
    // Record by record over an existing file: records past the field table stay.
    QByteArray bytes = ViewFile::Write(FieldTable, VisibleFields);
    QFile old(path);
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly)) {
            if (reason) *reason = old.errorString();
            return false;
        }
        const QByteArray before = old.readAll();
        if (old.error() != QFileDevice::NoError) {
            if (reason) *reason = old.errorString();
            return false;
        }
        if (before.size() > bytes.size()) bytes += before.mid(bytes.size());
    }
    return files::WriteFile(path, bytes, reason);
}

void TrackListPane::SaveView_Click() {
    takeColumnWidths();
    const QString newViewName = host_.AskNewViewName();
    if (newViewName.trimmed().isEmpty()) return;
    const QString fileName = newViewName + QStringLiteral(".vin");
    const QString path = ViewFile::PathIn(viewsFolder(), fileName);
    if (path.isEmpty()) return;
    // Another view of that name is replaced only when the user says so.
    if (QFileInfo::exists(path) &&
        !host_.AskYesNo(QStringLiteral("The view \"%1\" already exists. Replace it?").arg(newViewName),
                        QStringLiteral("Save View")))
        return;
    QString reason;
    if (!writeView(path, &reason)) {
        host_.ReportWriteFailure(QDir::toNativeSeparators(path), reason, QStringLiteral("Save View"));
        return;
    }
    host_.SetCurrentView(fileName);
    ViewLoadEnabled_ = false;
    GetViews();
    ViewLoadEnabled_ = true;
}

void TrackListPane::ReloadView() {
    // What the user last chose is what the start shows, whichever way it was chosen.
    keepShownColumns_ = false;
    for (const FieldInfo& f : FieldTable)
        keepShownColumns_ = keepShownColumns_ || f.Visible;
    const int current = Combo5->ListIndex();
    if (current >= 0)
        Combo5->setListIndex(current);
    else
        Combo5_Click();
    keepShownColumns_ = false;
}
