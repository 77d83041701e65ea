#include "duplicatefileswindow.h"

#include "button/tavbutton.h"
#include "dao/dao.h"
#include "dao/longread.h"
#include "dialogparts.h"
#include "duplicatefinder.h"
#include "fileanswer.h"
#include "gradcontainer/ucgradcontainer.h"
#include "grid/gridicons.h"
#include "grid/pathcolumndelegate.h"
#include "grid/rozadgridcontrol.h"
#include "progressbar/rozadbar.h"
#include "progressrun.h"
#include "progresswindow.h"
#include "rowreads.h"
#include "runguard.h"
#include "shellhelpers.h"
#include "texthelpers.h"
#include "trackqueries.h"
#include "translate.h"
#include "usermessages.h"
#include "volumeanswers.h"

#include <memory>
#include <optional>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

namespace {

// At most this many files are named in a message, then how many more there are.
constexpr int kNamed = 10;

QString namedFiles(const QStringList& files) {
    QStringList named = files.mid(0, kNamed);
    if (files.size() > kNamed) named << QStringLiteral("... and %1 more.").arg(files.size() - kNamed);
    return named.join(QLatin1Char('\n'));
}

// A row kept (unticked, as a group's first row is listed) and a row ticked for deletion.
const QColor kKeptRow(255, 255, 225);
const QColor kTickedRow(0, 255, 0);
// The File Path column at the window's opening size, and its least width when the window grows.
constexpr int kPathWidth = 340;

} // namespace

Form20::Form20(Services services, const QIcon& icon, QWidget* parent)
    : QWidget(parent, Qt::Window), services_(std::move(services)) {
    using namespace DialogParts;
    setObjectName(QStringLiteral("Form20"));
    setWindowTitle(QStringLiteral("Duplicate Files"));
    setWindowIcon(icon);
    resize(1040, 500); // room for the File Path column, which tells the copies apart
    setMinimumSize(640, 360);

    ucGradContainer1 = Background(this);
    Frame1 = new ucGradContainer(ucGradContainer1);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setCaption(QStringLiteral("Criteria"));
    auto box = [this](const char* name, const char* caption, int x, int y) {
        auto* b = new QCheckBox(QLatin1String(caption), Frame1);
        b->setObjectName(QLatin1String(name));
        b->setChecked(true);
        b->setGeometry(x, y, 140, 22);
        return b;
    };
    Check1 = box("Check1", "Same File Name.", 12, 30);
    Check5 = box("Check5", "Same File Size.", 158, 30);
    Check2 = box("Check2", "Same Title.", 304, 30);
    Check4 = box("Check4", "Same Artist.", 12, 56);
    Check3 = box("Check3", "Same Album.", 158, 56);
    TavButton4 = Button(ucGradContainer1, "TavButton4", QStringLiteral("Check"), QRect());
    TavButton2 = Button(ucGradContainer1, "TavButton2", QStringLiteral("Delete from Database"), QRect());
    TavButton3 = Button(ucGradContainer1, "TavButton3", QStringLiteral("Delete from Disk"), QRect());
    TavButton2->setEnabled(false);
    TavButton3->setEnabled(false);
    connect(TavButton4, &TavButton::Click, this, &Form20::TavButton4_Click);
    connect(TavButton2, &TavButton::Click, this, &Form20::TavButton2_Click);
    connect(TavButton3, &TavButton::Click, this, &Form20::TavButton3_Click);

    RozadGrid1 = new RozadGridControl(ucGradContainer1);
    RozadGrid1->setObjectName(QStringLiteral("RozadGrid1"));
    RozadGrid1->setImageList(MaintenanceGridIcons());
    connect(RozadGrid1, &RozadGridControl::ColumnClick, this, &Form20::RozadGrid1_ColumnClick);
    connect(RozadGrid1, &RozadGridControl::MouseUp, this, &Form20::RozadGrid1_MouseUp);
    // The viewport changes width with the window and with its vertical scroll bar.
    RozadGrid1->viewport()->installEventFilter(this);
    RozadGrid1->installEventFilter(this); // its font, which the size column follows

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);

    Hidden_menu = new QMenu(QStringLiteral("Hidden"), this);
    Hidden_menu->setObjectName(QStringLiteral("Hidden_menu"));
    QAction* all = Hidden_menu->addAction(QStringLiteral("Select All"));
    all->setObjectName(QStringLiteral("select_all_menu"));
    QAction* none = Hidden_menu->addAction(QStringLiteral("Select None"));
    none->setObjectName(QStringLiteral("select_none_menu"));
    connect(all, &QAction::triggered, this, &Form20::select_all_menu_Click);
    connect(none, &QAction::triggered, this, &Form20::select_none_menu_Click);

    setGRID();
    Dress(this);
}

void Form20::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int w = width(), h = height();
    const int status = StatusBar1->sizeHint().height();
    ucGradContainer1->setGeometry(0, 0, w, h - status);
    StatusBar1->setGeometry(0, h - status, w, status);
    Frame1->setGeometry(10, 10, 456, 88);
    const int x = w - 10 - 170;
    TavButton4->setGeometry(x, 12, 170, 26);
    TavButton2->setGeometry(x, 42, 170, 26);
    TavButton3->setGeometry(x, 72, 170, 26);
    RozadGrid1->setGeometry(10, 108, w - 20, h - status - 118);
}

bool Form20::eventFilter(QObject* watched, QEvent* event) {
    if (watched == RozadGrid1->viewport() && event->type() == QEvent::Resize) fitPathColumn();
    if (watched == RozadGrid1 && event->type() == QEvent::FontChange) fitSizeColumn();
    return QWidget::eventFilter(watched, event);
}

void Form20::fitPathColumn() {
    // The path is what tells a copy from its backup, so a window made wider gives its room to
    // the path rather than to an empty band after the last column.
    const int path = RozadGrid1->ColumnIndex(QStringLiteral("existing_path"));
    if (path == 0) return;
    int others = 0;
    for (int c = 1; c <= RozadGrid1->Columns(); ++c)
        if (c != path && RozadGrid1->ColumnVisible(c)) others += RozadGrid1->ColumnWidth(c);
    const int width = qMax(kPathWidth, RozadGrid1->viewport()->width() - others);
    if (RozadGrid1->ColumnWidth(path) != width) RozadGrid1->setColumnWidth(path, width);
}

void Form20::setGRID() {
    RozadGrid1->setRedraw(false);
    RozadGrid1->Clear(true);
    RozadGrid1->AddColumn(QStringLiteral("Complete"), QString(), Qt::AlignLeft,
                          iconIndexForKey(QStringLiteral("CHECKHEADER")), 25, true, true);
    const struct {
        const char* key;
        const char* header;
        int width;
    } columns[] = {{"filename", "FileName", 130},  {"existing_path", "File Path", kPathWidth},
                   {"file_size", "File Size", 60}, {"title", "Title", 95},
                   {"Artist", "Artist", 95},       {"Album", "Album", 95},
                   {"Year", "Year", 60},           {"Genre", "Genre", 60}};
    for (const auto& c : columns)
        RozadGrid1->AddColumn(QLatin1String(c.key), QLatin1String(c.header), Qt::AlignLeft, -1, c.width);
    RozadGrid1->AddColumn(QStringLiteral("id"), QStringLiteral("ID"), Qt::AlignLeft, -1, 1, false);
    // The path decides which copy a tick deletes: a long one keeps its start and its end.
    RozadGrid1->setItemDelegateForColumn(RozadGrid1->ColumnIndex(QStringLiteral("existing_path")) - 1,
                                         new PathColumnDelegate(RozadGrid1));
    RozadGrid1->setRedraw(true);
    fitSizeColumn();
}

void Form20::fitSizeColumn() {
    // Ten digits, a file of gigabytes, read whole in the grid's font.
    const int margin =
        RozadGrid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, RozadGrid1) + 1;
    const int width =
        RozadGrid1->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 2 * margin + 2;
    RozadGrid1->setColumnWidth(QStringLiteral("file_size"), qMax(60, width));
    fitPathColumn();
}

int Form20::iconIndexForKey(const QString& key) {
    if (key == QLatin1String("CHECK")) return 8;
    if (key == QLatin1String("UNCHECK")) return 9;
    if (key == QLatin1String("CHECKHEADER")) return 4;
    return -1;
}

bool Form20::IsGridRowSelected(int row) const {
    return RozadGrid1->CellIcon(row, 1) == iconIndexForKey(QStringLiteral("CHECK"));
}

void Form20::UpdateFonts(const QFont& font) {
    RozadGrid1->setFont(font);
}

void Form20::setStatus(const QString& text) {
    StatusBar1->showMessage(text);
}

void Form20::setBusy(bool busy) {
    busy_ = busy;
    TavButton4->setEnabled(!busy);
    const bool any = !busy && RozadGrid1->Rows() > 0;
    TavButton2->setEnabled(any);
    TavButton3->setEnabled(any);
    // A close asked for while the run yielded happens now.
    if (!busy && closing_) QTimer::singleShot(0, this, &QWidget::close);
}

void Form20::AddDuplicateRow(const DuplicateFinder::Record& r, int group, bool ticked) {
    listedIds_ << r.ID;
    RozadGrid1->AddRow();
    const int row = RozadGrid1->Rows();
    const QVariant* values[] = {&r.FileName, &r.FilePath, &r.FileSize, &r.Title,
                                &r.Artist,   &r.Album,    &r.Year,     &r.Genre};
    for (int i = 0; i < 8; ++i)
        RozadGrid1->setCellText(row, i + 2, FieldText(*values[i]));
    RozadGrid1->setCellText(row, RozadGrid1->Columns(), QString::number(r.ID));
    RozadGrid1->setCellItemData(row, 1, group);
    setTick(row, ticked);
}

void Form20::setTick(int row, bool ticked) {
    RozadGrid1->setCellIcon(row, 1,
                            iconIndexForKey(ticked ? QStringLiteral("CHECK") : QStringLiteral("UNCHECK")));
    const QColor& colour = ticked ? kTickedRow : kKeptRow;
    for (int col = 2, last = RozadGrid1->Columns(); col <= last; ++col)
        RozadGrid1->setCellBackColor(row, col, colour);
}

int Form20::tickedRows() const {
    return int(RozadGrid1->RowsWithCellIconOtherThan(1, iconIndexForKey(QStringLiteral("UNCHECK"))).size());
}

bool Form20::listStillValid() {
    if (services_.catalogue && services_.catalogue() == listedCatalogue_) return true;
    RozadGrid1->RemoveAllRows();
    listedIds_.clear();
    proofs_.clear();
    groups_ = 0;
    setStatus(QString());
    TavButton2->setEnabled(false);
    TavButton3->setEnabled(false);
    return false;
}

void Form20::TavButton4_Click() {
    if (busy_) return;
    DuplicateFinder::Criteria criteria;
    criteria.FileName = Check1->isChecked();
    criteria.FileSize = Check5->isChecked();
    criteria.Title = Check2->isChecked();
    criteria.Artist = Check4->isChecked();
    criteria.Album = Check3->isChecked();
    if (!criteria.any()) {
        showMessage(QStringLiteral("You must choose at least one of the criteria"), vb::vbCritical);
        return;
    }
    const RunGuard busy([this](bool on) { setBusy(on); });
    listedIds_.clear();
    proofs_.clear();
    groups_ = 0;
    setStatus(QStringLiteral("Searching..."));
    // A list of a million rows goes at once: the grid keeps its buffers for the next list and
    // frees nothing row by row.
    RozadGrid1->RemoveAllRows();
    listedCatalogue_ = services_.catalogue ? services_.catalogue() : QString();
    // The progress window stays up, with its Cancel, until the last row is listed and the last
    // file read: the search and the listing let the window answer every so often, and the files
    // that may hold the same bytes are read on a thread of their own, their proofs ticking the
    // rows as they come. A Cancel (or the window's closing) stops the run where it is: what was
    // found is listed, and a row not yet proven stays unticked.
    std::optional<ProgressRun> run;
    auto stopped = [this, &run] { return closing_ || (run && run->Cancelled()); };
    DuplicateFinder::Ticker ticker(
        criteria,
        [this](const DuplicateContent::Proof& proof) {
            const int row = int(proof.tag) + proof.member;
            if (row > RozadGrid1->Rows()) return;
            setTick(row, true);
            proofs_.insert(RozadGrid1->CellText(row, RozadGrid1->Columns()).toInt(), proof);
        },
        services_.open_file, services_.read_file);
    // The progress run decides when the window answers; the proofs come in at every step.
    auto step = [&](int position, int total) {
        ticker.Poll();
        if (run) {
            run->SetTotal(total);
            run->Step(position);
        } else {
            QCoreApplication::processEvents();
        }
        return !stopped();
    };
    bool whole = false;
    int searched = 0, total = 0;
    try {
        auto db = dao::DBEngine::OpenDatabase(listedCatalogue_);
        // Whether there is a track, from the first row: a count would read a million rows
        // before the window could answer. The search gives the bar its maximum.
        if (!catalogue::HasTracks(*db)) {
            showMessage(QStringLiteral("No records, Database is empty"));
            return;
        }
        run.emplace(QStringLiteral("Duplicated Files"),
                    QStringLiteral("Please wait while searching for duplicated files...."), 1);
        // Each group is listed as it is found; the grid shows the rows when the run ends.
        RozadGrid1->setRedraw(false);
        total = 1;
        // Opening a walk over a million rows reads their keys first: the window answers then too.
        const dao::LongReadScope breathe([&] { step(searched, total); }, std::chrono::milliseconds(AnswerMs));
        std::vector<bool> ticks;
        bool listed = true;
        DuplicateFinder::Search(
            *db, criteria,
            [&](int position, int of) {
                searched = position;
                total = of;
                return step(position, of);
            },
            [&](DuplicateFinder::Group&& group) {
                ticks.clear();
                ticker.Tick(group, RozadGrid1->Rows() + 1, &ticks);
                ++groups_;
                for (int i = 0; i < group.size(); ++i) {
                    AddDuplicateRow(group[i], groups_, ticks[size_t(i)]);
                    // A group of thousands (one size shared by many files) lets the window answer.
                    if (i % 256 == 255) step(searched, total);
                }
                listed = !stopped();
                return listed;
            },
            [this](int rows) { RozadGrid1->ExpectRows(rows); });
        // The last files' reading: the bar stands full while it ends.
        whole = listed && !stopped() && ticker.Finish([&] { return step(total, total); }, AnswerMs / 2);
    } catch (const dao::DaoError&) {
        // The search ignores what fails; what was found so far is listed and proven.
        whole = !stopped() && ticker.Finish([&] { return step(total, total); }, AnswerMs / 2);
    }
    run.reset();
    RozadGrid1->setRedraw(true);
    if (closing_) return;
    listedWhole_ = whole;
    showFoundCount();
}

void Form20::showFoundCount() {
    const int rows = RozadGrid1->Rows();
    if (rows == 0 && listedWhole_) {
        setStatus(ReadLanguageString(QStringLiteral("DuplicatesNone_Variant"),
                                     QStringLiteral("0 duplicated files found.")));
        return;
    }
    // Each figure under its own name: under "Same File Size." alone most listed files are
    // merely of one size, and only the ticked ones are copies.
    const QString text =
        listedWhole_
            ? ReadLanguageString(QStringLiteral("DuplicatesListed_Variant"),
                                 QStringLiteral("Files listed: %1; groups: %2; ticked for deletion: %3."))
            : ReadLanguageString(QStringLiteral("DuplicatesListedCancelled_Variant"),
                                 QStringLiteral("Search cancelled. Files listed before it: %1; groups: "
                                                "%2; ticked for deletion: %3."));
    setStatus(text.arg(rows).arg(groups_).arg(tickedRows()));
}

// The groups that still have a row after a deletion.
int Form20::listedGroups() const {
    QSet<int> groups;
    for (int row = 1; row <= RozadGrid1->Rows(); ++row)
        groups.insert(RozadGrid1->CellItemData(row, 1));
    return int(groups.size());
}

int Form20::showMessage(const QString& text, int flags, const QString& title) {
    return services_.messages ? services_.messages->ShowMessage(text, flags, title, this) : vb::vbCancel;
}

bool Form20::anyTicked(int ticked) {
    if (ticked > 0) return true;
    showMessage(QStringLiteral("No row is ticked. Tick the rows to delete first."), vb::vbInformation,
                QStringLiteral("Duplicate Files"));
    return false;
}

QString Form20::dropRowsGone() {
    if (RozadGrid1->Rows() == 0 || !services_.catalogue || services_.catalogue() != listedCatalogue_)
        return QString();
    const int last = RozadGrid1->Columns();
    QList<qint32> ids;
    ids.reserve(RozadGrid1->Rows());
    for (int row = 1; row <= RozadGrid1->Rows(); ++row)
        ids << RozadGrid1->CellText(row, last).toInt();
    std::vector<bool> there(size_t(ids.size()), false);
    try {
        auto db = dao::DBEngine::OpenDatabase(listedCatalogue_);
        catalogue::ReadTrackColumns(
            *db, ids, QStringLiteral("[ID]"),
            [&](const std::vector<QByteArrayView>&, qsizetype at) { there[size_t(at)] = true; });
    } catch (const dao::DaoError&) {
        return QString(); // unread, the rows stay; the deletion tells what it cannot do
    }
    std::vector<int> gone;
    QStringList files;
    const int name = RozadGrid1->ColumnIndex(QStringLiteral("filename"));
    const int path = RozadGrid1->ColumnIndex(QStringLiteral("existing_path"));
    for (qsizetype at = 0; at < ids.size(); ++at) {
        if (there[size_t(at)]) continue;
        const int row = int(at) + 1;
        gone.push_back(row);
        files << RozadGrid1->CellText(row, path) + QLatin1Char('/') + RozadGrid1->CellText(row, name);
        proofs_.remove(ids[at]);
    }
    if (gone.empty()) return QString();
    RozadGrid1->RemoveRows(gone);
    groups_ = listedGroups();
    showFoundCount();
    return files.size() == 1
               ? QStringLiteral(
                     "The record of this file is no longer in the catalogue: it was deleted after the "
                     "search. It is listed no more.\n\n%1")
                     .arg(files.first())
               : QStringLiteral(
                     "The records of these %1 files are no longer in the catalogue: they were deleted "
                     "after the search. They are listed no more.\n\n%2")
                     .arg(files.size())
                     .arg(namedFiles(files));
}

bool Form20::confirmDeletion(const QString& one, const QString& many, int flags, const QString& title) {
    // Rows of records deleted meanwhile go first: the question counts what the catalogue holds.
    const QString gone = dropRowsGone();
    const int ticked = tickedRows();
    if (ticked == 0 && !gone.isEmpty()) {
        showMessage(gone, vb::vbInformation, QStringLiteral("Duplicate Files"));
        return false;
    }
    if (!anyTicked(ticked)) return false;
    const QString question = ticked == 1 ? one : many.arg(ticked);
    return showMessage(gone.isEmpty() ? question : gone + QStringLiteral("\n\n") + question, flags, title) ==
           vb::vbYes;
}

void Form20::TavButton2_Click() {
    if (busy_) return;
    if (!confirmDeletion(QStringLiteral("Are you sure you want to delete the ticked record from the "
                                        "catalogue? Its file stays on the disk."),
                         QStringLiteral("Are you sure you want to delete the %1 ticked records from the "
                                        "catalogue? Their files stay on the disk."),
                         vb::vbYesNo | vb::vbQuestion, QStringLiteral("Delete Records")))
        return;
    if (!listStillValid()) return;
    const RunGuard busy([this](bool on) { setBusy(on); });
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<int> deletedRows;
    for (int row = RozadGrid1->Rows(); row >= 1; --row) {
        if (!IsGridRowSelected(row)) continue;
        try {
            const qint32 id = RozadGrid1->CellText(row, RozadGrid1->Columns()).toInt();
            services_.delete_track(id);
            deletedRows.push_back(row);
            proofs_.remove(id);
        } catch (const std::exception&) {
            // The row stays with its record.
        }
    }
    RozadGrid1->RemoveRows(deletedRows);
    QGuiApplication::restoreOverrideCursor();
    const bool deleted = !deletedRows.empty();
    if (deleted) {
        groups_ = listedGroups();
        showFoundCount();
    }
    if (deleted && services_.rows_changed) services_.rows_changed();
}

void Form20::TavButton3_Click() {
    if (busy_) return;
    if (!confirmDeletion(QStringLiteral("Are you sure you want to move the ticked file from the hard "
                                        "disk to the trash? Its track leaves the catalogue."),
                         QStringLiteral("Are you sure you want to move the %1 ticked files from the "
                                        "hard disk to the trash? Their tracks leave the catalogue."),
                         vb::vbYesNo | vb::vbCritical, QStringLiteral("Delete File from Hard Disk?")))
        return;
    if (!listStillValid()) return;
    QStringList changed; // the files kept because they are no longer those compared
    QStringList silent;  // the files kept because their mount did not answer
    if (!deleteTickedFromDisk(&changed, &silent) || (changed.isEmpty() && silent.isEmpty())) return;
    // Told once the window is itself again, in one box.
    QString text;
    if (!changed.isEmpty())
        text = (changed.size() == 1
                    ? QStringLiteral(
                          "This file was not moved to the trash: it is no longer the file whose bytes "
                          "were compared. Its row stays, unticked; Check compares it again.")
                    : QStringLiteral("These files were not moved to the trash: they are no longer the files "
                                     "whose bytes were compared. Their rows stay, unticked; Check compares "
                                     "them again.")) +
               QStringLiteral("\n\n") + namedFiles(changed);
    if (!silent.isEmpty()) {
        if (!text.isEmpty()) text += QStringLiteral("\n\n");
        text += FilesNotAnswering(silent, QStringLiteral("\n"), kNamed) +
                (silent.size() == 1
                     ? QStringLiteral(" Nothing was moved to the trash for it; its row stays, ticked.")
                     : QStringLiteral("\nNothing was moved to the trash for them; their rows stay, "
                                      "ticked."));
    }
    showMessage(text, vb::vbExclamation, QStringLiteral("Delete File from Hard Disk?"));
}

namespace {

// Why a proven copy stays: it, or the file it was found a copy of, changed since they were compared.
QString copyChanged(const QString& path) {
    return QStringLiteral("%1: it was replaced, deleted or changed since it was compared.").arg(path);
}
QString firstChanged(const QString& path, const QString& first) {
    return QStringLiteral("%1: the file it was found a copy of, %2, was replaced, deleted or changed since "
                          "they were compared.")
        .arg(path, first);
}

} // namespace

bool Form20::deleteTickedFromDisk(QStringList* changed, QStringList* silent) {
    const RunGuard busy([this](bool on) { setBusy(on); });
    std::shared_ptr<dao::Database> db;
    try {
        db = dao::DBEngine::OpenDatabase(listedCatalogue_);
    } catch (const dao::DaoError&) {
        return false;
    }
    const int last = RozadGrid1->Columns();
    // The ticked rows from the bottom of the list up, with their tracks' files (FilePath "/"
    // FileName; "" for a record no longer in the catalogue).
    struct Ticked {
        int row;
        qint32 id;
        QString path;
    };
    std::vector<Ticked> ticked;
    QList<qint32> ids;
    QSet<qint32> leaving;
    for (int row = RozadGrid1->Rows(); row >= 1; --row)
        if (IsGridRowSelected(row)) {
            const qint32 id = RozadGrid1->CellText(row, last).toInt();
            ticked.push_back({row, id, QString()});
            ids << id;
            leaving.insert(id);
        }
    try {
        catalogue::ReadTrackColumns(*db, ids, QStringLiteral("[FilePath],[FileName]"),
                                    [&ticked](const std::vector<QByteArrayView>& cells, qsizetype at) {
                                        ticked[size_t(at)].path = QString::fromUtf8(cells[1]) +
                                                                  QLatin1Char('/') +
                                                                  QString::fromUtf8(cells[2]);
                                    });
    } catch (const std::exception&) {
        return false;
    }
    const auto notAnswering = [silent](const QString& file) {
        if (!silent->contains(file)) *silent << file;
    };
    // The window answers while the run goes on; the rows of the deleted records go together once it
    // ends.
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    const auto turn = [&sinceTurn] {
        if (sinceTurn.elapsed() < ProgressRun::kTurnMs) return true;
        QCoreApplication::processEvents();
        sinceTurn.restart();
        return true;
    };
    std::vector<int> deletedRows;
    const auto rowGoes = [&](const Ticked& t) {
        try {
            services_.delete_track(t.id);
        } catch (const std::exception&) {
            return; // the row stays with its record
        }
        deletedRows.push_back(t.row);
        proofs_.remove(t.id);
    };
    const auto keepChanged = [&](const Ticked& t, const QString& why) {
        // What was proven is of other files: the row stays, unticked, for another Check.
        *changed << why;
        proofs_.remove(t.id);
        setTick(t.row, false);
    };

    // A file that another row names stays, and only this row goes; one that a row whose path does
    // not answer may name stays with its row. Each check reads the rows of the file's name.
    std::vector<size_t> mayGo; // in `ticked`
    for (size_t k = 0; k < ticked.size() && !closing_; ++k) {
        const Ticked& t = ticked[k];
        if (t.path.isEmpty()) continue;
        turn();
        QString unknown;
        try {
            if (!DuplicateFinder::FileStillNamed(*db, t.path, leaving, &unknown)) {
                mayGo.push_back(k);
                continue;
            }
        } catch (const std::exception&) {
            leaving.remove(t.id);
            continue;
        }
        if (unknown.isEmpty()) {
            rowGoes(t);
        } else {
            notAnswering(unknown);
            leaving.remove(t.id);
        }
    }

    // A copy proven by its bytes, and the file it was found a copy of, are looked at (each on the
    // worker of its mount, as one run): either changed since the comparison keeps the copy.
    const auto identify = [](const std::shared_ptr<DuplicateContent::FileId>& into) {
        return [into](const std::string& path) {
            DuplicateContent::FileId id;
            if (DuplicateContent::Identify(path, &id)) *into = id;
            return true;
        };
    };
    struct Proven {
        std::shared_ptr<DuplicateContent::FileId> file = std::make_shared<DuplicateContent::FileId>();
        std::shared_ptr<DuplicateContent::FileId> first = std::make_shared<DuplicateContent::FileId>();
    };
    std::vector<RecycleRun::File> looked;
    std::vector<Proven> seen;
    for (const size_t k : mayGo) {
        const auto proof = proofs_.constFind(ticked[k].id);
        if (proof == proofs_.constEnd()) continue;
        seen.emplace_back();
        looked.push_back({ticked[k].path, false, identify(seen.back().file)});
        looked.push_back({QFile::decodeName(QByteArray::fromStdString(proof->firstPath)), false,
                          identify(seen.back().first)});
    }
    std::vector<RecycleRun::File> files;
    std::vector<size_t> fileOf; // in `ticked`
    {
        RecycleRun looking(looked, turn);
        size_t at = 0;
        for (const size_t k : mayGo) {
            if (closing_) break;
            const Ticked& t = ticked[k];
            const auto proof = proofs_.constFind(t.id);
            if (proof == proofs_.constEnd()) {
                files.push_back({t.path, true, {}});
                fileOf.push_back(k);
                continue;
            }
            const DuplicateContent::FileId proven = proof->file, provenFirst = proof->first;
            const QString first = looked[2 * at + 1].path;
            const std::optional<RecycleRun::Answer> file = looking.Next(), firstFile = looking.Next();
            const Proven& now = seen[at++];
            if (!file || !firstFile) break;
            if (file->outcome == RecycleRun::Outcome::NoAnswer) {
                notAnswering(t.path); // the row stays as the user left it
            } else if (file->outcome != RecycleRun::Outcome::Kept) {
                files.push_back({t.path, true, {}}); // no file there: its row goes with a file trashed
                fileOf.push_back(k);
            } else if (*now.file != proven) {
                keepChanged(t, copyChanged(t.path));
            } else if (firstFile->outcome == RecycleRun::Outcome::NoAnswer) {
                notAnswering(first);
            } else if (firstFile->outcome != RecycleRun::Outcome::Kept || *now.first != provenFirst) {
                keepChanged(t, firstChanged(t.path, first));
            } else {
                // Looked at once more just before its move, on the same worker.
                files.push_back({t.path, true, [proven](const std::string& path) {
                                     DuplicateContent::FileId id;
                                     return DuplicateContent::Identify(path, &id) && id == proven;
                                 }});
                fileOf.push_back(k);
            }
        }
    }

    // The files moved to the trash, as one run on their mounts' workers; a row goes once its file
    // is verified gone. Closing the window stops the run between two whole files.
    QSet<QString> trashed;
    QList<RecycleFailure> failed;
    {
        RecycleRun trashing(files, turn);
        bool stopped = false;
        for (size_t j = 0;; ++j) {
            if (closing_ && !stopped) {
                stopped = true;
                trashing.Cancel();
            }
            const std::optional<RecycleRun::Answer> answer = trashing.Next();
            if (!answer) break;
            turn();
            const Ticked& t = ticked[fileOf[j]];
            switch (answer->outcome) {
            case RecycleRun::Outcome::Trashed:
                trashed.insert(t.path);
                rowGoes(t);
                break;
            case RecycleRun::Outcome::Missing:
                // A ticked row that shared the file trashed it already.
                if (trashed.contains(t.path)) rowGoes(t);
                break;
            case RecycleRun::Outcome::Kept:
                keepChanged(t, copyChanged(t.path));
                break;
            case RecycleRun::Outcome::Failed:
                failed << RecycleFailure{t.path, answer->code, answer->error};
                break;
            case RecycleRun::Outcome::NoAnswer:
                notAnswering(t.path); // the row stays as the user left it
                break;
            case RecycleRun::Outcome::Left:
                break;
            }
        }
    }
    TellRecycleFailures(services_.messages ? services_.messages->ShellAnswers(this) : ShellBoxes(), failed);
    RozadGrid1->RemoveRows(deletedRows);
    const bool deleted = !deletedRows.empty();
    if (closing_) {
        if (deleted && services_.rows_changed) services_.rows_changed();
        return false;
    }
    if (deleted) groups_ = listedGroups();
    if (deleted || !changed->isEmpty()) showFoundCount();
    if (deleted && services_.rows_changed) services_.rows_changed();
    return true;
}

void Form20::RozadGrid1_ColumnClick(int lCol) {
    if (busy_ || lCol < 1) return;
    const bool descending = RozadGrid1->ColumnTag(lCol) == QLatin1String("DESC");
    RozadGrid1->setColumnTag(lCol, descending ? QString() : QStringLiteral("DESC"));
    RozadGrid1->SortObject().Clear();
    RozadGrid1->SortObject().setSortColumn(1, lCol);
    RozadGrid1->SortObject().setSortOrder(1, descending ? RozadGridControl::SortDescending
                                                        : RozadGridControl::SortAscending);
    RozadGrid1->SortObject().setSortType(1, RozadGrid1->ColumnSortType(lCol));
    RozadGrid1->Sort();
}

void Form20::RozadGrid1_MouseUp(int Button, int, int, int) {
    if (Button == RozadGridControl::vbRightButton) {
        Hidden_menu->popup(QCursor::pos());
        return;
    }
    const int row = RozadGrid1->SelectedRow();
    // The ticks a deletion works from stay as they were until it ends.
    if (busy_ || row < 1 || RozadGrid1->SelectedCol() != 1) return;
    setTick(row, !IsGridRowSelected(row));
    showFoundCount();
}

void Form20::select_all_menu_Click() {
    if (busy_) return;
    RozadGrid1->setRedraw(false);
    for (int row = 1; row <= RozadGrid1->Rows(); ++row)
        setTick(row, true);
    RozadGrid1->setRedraw(true);
    if (RozadGrid1->Rows() > 0) showFoundCount();
}

void Form20::select_none_menu_Click() {
    if (busy_) return;
    RozadGrid1->setRedraw(false);
    for (int row = 1; row <= RozadGrid1->Rows(); ++row)
        setTick(row, false);
    RozadGrid1->setRedraw(true);
    if (RozadGrid1->Rows() > 0) showFoundCount();
}

void Form20::closeEvent(QCloseEvent* event) {
    if (busy_) {
        // A search that is yielding stops at its next step; the window goes then.
        closing_ = true;
        event->ignore();
        hide();
        return;
    }
    QWidget::closeEvent(event);
}
