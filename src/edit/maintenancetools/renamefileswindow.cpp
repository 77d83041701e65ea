#include "renamefileswindow.h"

#include "button/tavbutton.h"
#include "dao/dao.h"
#include "dialogparts.h"
#include "fileanswer.h"
#include "gradcontainer/ucgradcontainer.h"
#include "grid/gridicons.h"
#include "grid/pathcolumndelegate.h"
#include "grid/rozadgridcontrol.h"
#include "gridtrackfill.h"
#include "progressrun.h"
#include "renameplanner.h"
#include "rowreads.h"
#include "runguard.h"
#include "texthelpers.h"
#include "usermessages.h"

#include <algorithm>
#include <iterator>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QWindow>
#include <vector>

namespace {

// Item data of a New FileName cell: what the rename does with the row.
constexpr int kPreviewed = 1;  // the cell holds the name the last preview made
constexpr int kPassedOver = 2; // a CD track: no file
constexpr int kNotListed = 3;  // the track has left the catalogue
constexpr int kRenamed = 4;    // renamed by this window: nothing left to do, its status stays

// "1 file", "2,901 files".
QString FilesCount(int n) {
    return QLocale(QLocale::English).toString(n) +
           (n == 1 ? QStringLiteral(" file") : QStringLiteral(" files"));
}

QString utf8Text(QByteArrayView text) {
    return QString::fromUtf8(text);
}

RozadGridControl::Utf8Cell utf8Cell(QByteArrayView text) {
    return {text.data(), text.size()};
}

// The window is wide enough for the five name columns at 150 and a status beside them.
constexpr int kWidth = 1000;

enum Column {
    Tick = 1,
    TitleCol,
    ArtistCol,
    AlbumCol,
    FileNameCol,
    NewNameCol,
    StatusCol,
    FilePathCol,
    IdCol
};

} // namespace

Form8::Form8(const QString& catalogue, UserMessages& messages, const QIcon& icon, QWidget* parent)
    : QDialog(parent), catalogue_(catalogue), messages_(messages) {
    using namespace DialogParts;
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Rename Files"));
    setWindowIcon(icon);
    setModal(true);
    setFixedSize(kWidth, 480);

    ucGradContainer1 = Background(this);
    Frame1 = new ucGradContainer(ucGradContainer1);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setCaption(QStringLiteral("Rules"));
    Frame1->setGeometry(10, 10, 450, 96);
    static const char* const kCaptions[6] = {"Use Artist Name", "Use Title", "Use Album",
                                             "Use Year",        "Use Genre", "Use TrackNo"};
    for (int i = 0; i < 6; ++i) {
        auto* box = new QCheckBox(QLatin1String(kCaptions[i]), Frame1);
        box->setObjectName(QStringLiteral("Check1"));
        box->setProperty("index", i);
        box->setGeometry(12 + (i % 3) * 146, 32 + (i / 3) * 28, 140, 22);
        connect(box, &QCheckBox::clicked, this, [this] { PreviewRenameFile(); });
        Check1 << box;
    }
    Label1 = Label(ucGradContainer1, "Label1", QStringLiteral("Special Character"), QRect(476, 14, 120, 18));
    Combo1 = new QComboBox(ucGradContainer1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(false);
    Combo1->setGeometry(476, 36, 110, 26);
    Label2 = Label(ucGradContainer1, "Label2", QStringLiteral("Preview Rules"), QRect(600, 14, 188, 18));
    Text1 = new QLineEdit(ucGradContainer1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setGeometry(600, 36, 188, 26);

    Frame2 = new QFrame(ucGradContainer1);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(10, 116, kWidth - 20, 314);
    RozadGrid1 = new RozadGridControl(Frame2);
    RozadGrid1->setObjectName(QStringLiteral("RozadGrid1"));
    RozadGrid1->setGeometry(0, 0, kWidth - 20, 314);
    RozadGrid1->setImageList(MaintenanceGridIcons());
    connect(RozadGrid1, &RozadGridControl::SelectionChange, this, &Form8::RozadGrid1_SelectionChange);

    TavButton2 =
        Button(ucGradContainer1, "TavButton2", QStringLiteral("Preview"), QRect(kWidth - 322, 442, 96, 26));
    TavButton3 = Button(ucGradContainer1, "TavButton3", QStringLiteral("Rename Files"),
                        QRect(kWidth - 216, 442, 110, 26));
    TavButton1 =
        Button(ucGradContainer1, "TavButton1", QStringLiteral("Cancel"), QRect(kWidth - 96, 442, 86, 26));
    TavButton3->setEnabled(false);
    connect(TavButton2, &TavButton::Click, this, &Form8::TavButton2_Click);
    connect(TavButton3, &TavButton::Click, this, &Form8::TavButton3_Click);
    connect(TavButton1, &TavButton::Click, this, &Form8::TavButton1_Click);

    setGRID();
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { PreviewRenameFile(); });
    for (const char* s : {"_", "-", "@", "+", "."})
        Combo1->addItem(QLatin1String(s));
    Combo1->setCurrentIndex(0);
    Dress(this);
}

void Form8::setGRID() {
    RozadGrid1->setRedraw(false);
    RozadGrid1->Clear(true);
    RozadGrid1->AddColumn(QStringLiteral("Complete"), QString(), Qt::AlignLeft,
                          iconIndexForKey(QStringLiteral("CHECKHEADER")), 25, true, true,
                          RozadGridControl::SortIcon);
    for (const char* name : {"Title", "Artist", "Album", "FileName", "New FileName"})
        RozadGrid1->AddColumn(QLatin1String(name), QLatin1String(name), Qt::AlignLeft, -1, 150);
    // What the rename did: "Success" or the error, beside the name it was to give; the columns
    // fit the grid, so that the ticks, the names and the statuses are seen together.
    const int room = RozadGrid1->width() - 2 * RozadGrid1->frameWidth() -
                     RozadGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, RozadGrid1) - 25 -
                     5 * 150;
    RozadGrid1->AddColumn(QStringLiteral("Status"), QStringLiteral("Status"), Qt::AlignLeft, -1,
                          std::max(120, room));
    RozadGrid1->AddColumn(QStringLiteral("FilePath"), QStringLiteral("FilePath"), Qt::AlignLeft, -1, 0,
                          false);
    RozadGrid1->AddColumn(QStringLiteral("ID"), QStringLiteral("ID"), Qt::AlignLeft, -1, 0, false);
    // The name a file is to get is read before the rename: a long one gives itself whole as the
    // cell's tooltip, and keeps its start in the cell.
    RozadGrid1->setItemDelegateForColumn(RozadGrid1->ColumnIndex(QStringLiteral("New FileName")) - 1,
                                         new PathColumnDelegate(RozadGrid1, Qt::ElideRight));
    // A status longer than its cell reads whole as its tooltip.
    RozadGrid1->setItemDelegateForColumn(RozadGrid1->ColumnIndex(QStringLiteral("Status")) - 1,
                                         new PathColumnDelegate(RozadGrid1, Qt::ElideRight));
    RozadGrid1->setRedraw(true);
}

int Form8::iconIndexForKey(const QString& key) {
    if (key == QLatin1String("CHECK")) return 8;
    if (key == QLatin1String("UNCHECK")) return 9;
    if (key == QLatin1String("CHECKHEADER")) return 4;
    return -1;
}

bool Form8::IsGridRowSelected(int row) const {
    return RozadGrid1->CellIcon(row, Tick) != iconIndexForKey(QStringLiteral("UNCHECK"));
}

void Form8::UpdateFonts() {
    RozadGrid1->setFont(Frame2->font());
}

void Form8::AddTrack(const QString& title, const QString& artist, const QString& album,
                     const QString& fileName, const QString& filePath, qint32 id) {
    RozadGrid1->AddRow();
    const int row = RozadGrid1->Rows();
    rowIds_.resize(row);
    rowIds_[row - 1] = id;
    RozadGrid1->setCellIcon(row, Tick, iconIndexForKey(QStringLiteral("CHECK")));
    RozadGrid1->setCellText(row, TitleCol, title);
    RozadGrid1->setCellText(row, ArtistCol, artist);
    RozadGrid1->setCellText(row, AlbumCol, album);
    RozadGrid1->setCellText(row, FileNameCol, fileName);
    RozadGrid1->setCellText(row, NewNameCol, QString());
    RozadGrid1->setCellText(row, StatusCol, QString());
    RozadGrid1->setCellText(row, FilePathCol, filePath);
    RozadGrid1->setCellText(row, IdCol, QString::number(id));
}

std::array<bool, 6> Form8::boxes() const {
    std::array<bool, 6> b{};
    for (int i = 0; i < 6; ++i)
        b[size_t(i)] = Check1[i]->isChecked();
    return b;
}

QString Form8::separator() const {
    return Combo1->currentText().left(1);
}

void Form8::PreviewRenameFile() {
    Text1->setText(RenamePlanner::PatternPreview(boxes(), separator()));
}

void Form8::RozadGrid1_SelectionChange(int lRow, int lCol) {
    if (lCol != Tick || lRow < 1) return;
    const bool ticked = IsGridRowSelected(lRow);
    RozadGrid1->setCellIcon(lRow, Tick,
                            iconIndexForKey(ticked ? QStringLiteral("UNCHECK") : QStringLiteral("CHECK")));
}

std::shared_ptr<dao::Database> Form8::openCatalogue() {
    try {
        return dao::DBEngine::OpenDatabase(catalogue_);
    } catch (const dao::DaoError& e) {
        messages_.Say(ErrorLine(e.number(), e.description()), QString(), this);
        return nullptr;
    }
}

void Form8::paintNow() {
    if (!isVisible()) return;
    // The system shows a new window a moment after it is asked to; until then nothing can be drawn.
    QElapsedTimer waited;
    waited.start();
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    repaint();
}

bool Form8::ListTracks(const QList<qint32>& ids) {
    const std::shared_ptr<dao::Database> db = openCatalogue();
    if (!db) return false;
    // The list is drawn empty before it is filled quietly: it never stands black behind the
    // progress window.
    paintNow();
    const int check = iconIndexForKey(QStringLiteral("CHECK"));
    const int base = RozadGrid1->Rows();
    // The list itself is shared, not copied: a million IDs in one step would hold the window.
    rowIds_.resize(base);
    if (base == 0)
        rowIds_ = ids;
    else
        rowIds_ += ids;
    // Painting waits for the rows of deleted tracks too.
    const bool redraw = RozadGrid1->Redraw();
    RozadGrid1->setRedraw(false);
    const GridTrackFill::Outcome out = GridTrackFill::List(
        *RozadGrid1, *db, ids, QStringLiteral("[Title],[Artist],[Album],[FileName],[FilePath]"),
        QStringLiteral("Rename Files"),
        QStringLiteral("Please wait while the selected tracks are listed...."),
        [&](int row, const std::vector<QByteArrayView>& cells) {
            const RozadGridControl::Utf8Cell texts[] = {
                utf8Cell(cells[1]), utf8Cell(cells[2]), utf8Cell(cells[3]), utf8Cell(cells[4]), {}, {},
                utf8Cell(cells[5]), utf8Cell(cells[0])};
            RozadGrid1->setRowTextUtf8(row, TitleCol, texts, int(std::size(texts)));
            RozadGrid1->setCellIcon(row, Tick, check);
        });
    if (!out.failure.isEmpty()) messages_.Say(out.failure, QString(), this);
    if (out.whole) {
        // A track deleted since the list was filled: its row says so and stays out of the rename.
        const int uncheck = iconIndexForKey(QStringLiteral("UNCHECK"));
        for (qsizetype at = 0; at < ids.size(); ++at) {
            if (out.listed[size_t(at)]) continue;
            const int row = base + int(at) + 1;
            RozadGrid1->setCellIcon(row, Tick, uncheck);
            RozadGrid1->setCellText(row, IdCol, QString::number(ids[at]));
            RozadGrid1->setCellItemData(row, NewNameCol, kNotListed);
            RozadGrid1->setCellText(row, StatusCol, RenamePlanner::NotListedStatus());
        }
    }
    RozadGrid1->setRedraw(redraw);
    return out.whole;
}

void Form8::TavButton2_Click() {
    RunGuard running(running_);
    if (!running) return;
    const std::shared_ptr<dao::Database> db = openCatalogue();
    if (!db) return;
    const auto parts = boxes();
    const QString sep = separator();
    RozadGrid1->setRedraw(false);
    std::vector<int> rows;
    QList<qint32> ids;
    std::vector<bool> read;
    bool whole = false;
    {
        ProgressRun run(QStringLiteral("Rename Files"),
                        QStringLiteral("Please wait while the new file names are made...."), 0);
        // The ticked rows and their tracks, the IDs from those the rows were listed with.
        const int count = RozadGrid1->Rows();
        for (int row = 1; row <= count; ++row) {
            if (!run.Step(0)) break;
            if (!IsGridRowSelected(row)) continue;
            rows.push_back(row);
            ids << rowIds_.at(row - 1);
        }
        if (!rows.empty()) TavButton3->setEnabled(true);
        read.assign(rows.size(), false);
        run.Restart(QStringLiteral("Please wait while the new file names are made...."), ids.size());
        try {
            // Only the parts the name uses are read, and the Format: the cells come as
            // [ID], then each ticked part's column in box order, then [Format].
            static const char* const kPartColumns[6] = {"[Artist]", "[Title]", "[Album]",
                                                        "[Year]",   "[Genre]", "[TrackNo]"};
            QStringList columns;
            for (int box = 0; box < 6; ++box)
                if (parts[size_t(box)]) columns << QLatin1String(kPartColumns[box]);
            columns << QStringLiteral("[Format]");
            const size_t formatCell = size_t(columns.size());
            if (!run.Cancelled())
                whole = catalogue::ReadTrackColumns(
                    *db, ids, columns.join(QLatin1Char(',')),
                    [&](const std::vector<QByteArrayView>& cells, qsizetype at) {
                        const int row = rows[size_t(at)];
                        read[size_t(at)] = true;
                        RenamePlanner::Tags tags;
                        size_t cell = 1;
                        for (int box = 0; box < 6; ++box)
                            if (parts[size_t(box)]) tags.Part(box) = utf8Text(cells[cell++]);
                        tags.Format = utf8Text(cells[formatCell]);
                        bool passedOver = false;
                        const QString name = RenamePlanner::NewFileName(
                            tags, parts, sep, RozadGrid1->CellText(row, FileNameCol), &passedOver);
                        if (passedOver) {
                            RozadGrid1->setCellItemData(row, NewNameCol, kPassedOver);
                            RozadGrid1->setCellText(row, StatusCol, RenamePlanner::AudioCdStatus());
                            return;
                        }
                        RozadGrid1->setCellText(row, NewNameCol, name);
                        RozadGrid1->setCellItemData(row, NewNameCol, kPreviewed);
                        RozadGrid1->setCellText(row, StatusCol, QString());
                    },
                    [&run](qsizetype done) { return run.Step(done); });
        } catch (const dao::DaoError&) {
            // A row that cannot be read keeps what it showed.
        }
    }
    if (whole) {
        for (size_t i = 0; i < rows.size(); ++i) {
            if (read[i]) continue;
            RozadGrid1->setCellItemData(rows[i], NewNameCol, kNotListed);
            RozadGrid1->setCellText(rows[i], StatusCol, RenamePlanner::NotListedStatus());
        }
    }
    RozadGrid1->setRedraw(true);
}

void Form8::TavButton3_Click() {
    RunGuard running(running_);
    if (!running) return;
    if (!messages_.AskYesNo(QStringLiteral("Are you sure you want to rename files? This action will affect "
                                           "files in your hard disk."),
                            QStringLiteral("Rename Files"), this))
        return;
    const std::shared_ptr<dao::Database> db = openCatalogue();
    if (!db) return;
    RozadGrid1->setRedraw(false);
    const int rows = RozadGrid1->Rows();
    int renamedNow = 0;
    int notReached = 0;
    QStringList silent; // the files whose folders did not answer, in the order met
    QString failure;    // the catalogue could not finish a rename stopped before: nothing is renamed
    bool asked = false; // renames were asked of folders that then stopped answering
    {
        ProgressRun run(QStringLiteral("Rename Files"),
                        QStringLiteral("Please wait while the files are renamed...."), rows);
        int next = 1;
        // While a folder's mount is asked the window answers; a group is never left half done, so
        // Cancel is taken between groups.
        const RenamePlanner::Turn turn = [&run, &next] {
            run.Step(next - 1);
            return true;
        };
        // A rename stopped before (its plan still in the catalogue) is finished first: this one's
        // plan takes its place, but for the renames still waiting for their files.
        std::vector<RenamePlanner::Planned> waiting;
        try {
            RenamePlanner::Finished before = RenamePlanner::FinishInterruptedRenames(*db, turn);
            waiting = std::move(before.waiting);
            silent << before.silent;
        } catch (const dao::DaoError& e) {
            failure = ErrorLine(e.number(), e.description());
            next = rows + 1;
        }
        // A group of rows at a time: their files are renamed and their rows written together.
        while (next <= rows) {
            const int last = std::min(rows, next + kRenamesPerGroup - 1);
            std::vector<int> groupRows;
            std::vector<RenamePlanner::Planned> group;
            for (int row = next; row <= last; ++row) {
                if (!IsGridRowSelected(row)) continue;
                switch (RozadGrid1->CellItemData(row, NewNameCol)) {
                case kPreviewed:
                    break;
                case kPassedOver:
                    RozadGrid1->setCellText(row, StatusCol, RenamePlanner::AudioCdStatus());
                    continue;
                case kNotListed:
                    RozadGrid1->setCellText(row, StatusCol, RenamePlanner::NotListedStatus());
                    continue;
                case kRenamed:
                    continue;
                default:
                    // Only a name the last preview made is a file name.
                    RozadGrid1->setCellText(row, StatusCol, RenamePlanner::NotPreviewedStatus());
                    continue;
                }
                groupRows.push_back(row);
                group.push_back({rowIds_.at(row - 1), RozadGrid1->CellText(row, FilePathCol),
                                 RozadGrid1->CellText(row, FileNameCol),
                                 RozadGrid1->CellText(row, NewNameCol)});
            }
            const std::vector<RenamePlanner::Outcome> outcomes =
                RenamePlanner::RenameGroup(*db, group, waiting, turn);
            for (size_t i = 0; i < outcomes.size(); ++i) {
                const int row = groupRows[i];
                RozadGrid1->setCellText(row, StatusCol, outcomes[i].text);
                // A missing file keeps its name: the rename can be tried again once it is back; so
                // can one whose folder did not answer.
                if (outcomes[i].status == RenamePlanner::Outcome::NoAnswer)
                    silent << group[i].folder + QLatin1Char('/') + group[i].oldName;
                if (outcomes[i].status == RenamePlanner::Outcome::Missing ||
                    outcomes[i].status == RenamePlanner::Outcome::NoAnswer)
                    continue;
                if (outcomes[i].status != RenamePlanner::Outcome::Renamed) {
                    RozadGrid1->setCellItemData(row, NewNameCol, 0);
                    continue;
                }
                RozadGrid1->setCellItemData(row, NewNameCol, kRenamed);
                RozadGrid1->setCellText(row, FileNameCol, group[i].newName);
                ++renamed_;
                ++renamedNow;
            }
            next = last + 1;
            if (!run.Step(last)) break;
        }
        if (failure.isEmpty()) RenamePlanner::ForgetPlan(*db, waiting);
        asked = !waiting.empty();
        // The ticked rows a Cancel left say so; their previewed names stay for another rename.
        const QString cancelled = RenamePlanner::CancelledStatus();
        for (int row = next; row <= rows; ++row) {
            if (!IsGridRowSelected(row) || RozadGrid1->CellItemData(row, NewNameCol) == kRenamed) continue;
            RozadGrid1->setCellText(row, StatusCol, cancelled);
            ++notReached;
        }
    }
    RozadGrid1->setRedraw(true);
    // The ticks and titles stay in sight, the statuses beside them.
    RozadGrid1->ScrollColumnIntoView(Tick);
    running.Release();
    if (!failure.isEmpty()) {
        messages_.Say(failure, QString(), this);
        return;
    }
    if (notReached > 0)
        messages_.Inform(QStringLiteral("Rename Files was cancelled: %1 renamed, %2 not reached.")
                             .arg(FilesCount(renamedNow), FilesCount(notReached)),
                         QStringLiteral("Rename Files"), this);
    silent.removeDuplicates();
    if (!silent.isEmpty())
        messages_.Warn(
            FilesNotAnswering(silent, QStringLiteral("\n")) +
                (silent.size() == 1
                     ? QStringLiteral("\nIts track keeps its name until the file answers again.")
                     : QStringLiteral("\nTheir tracks keep their names until the files answer again.")) +
                // A rename asked of a folder that then fell silent may have been made there.
                (!asked ? QString()
                 : silent.size() == 1
                     ? QStringLiteral(" The file may have its new name already: its track takes the name the "
                                      "file has at the catalogue's next opening with the file answering.")
                     : QStringLiteral(
                           " Some files may have their new names already: each track takes the name "
                           "its file has at the catalogue's next opening with the files "
                           "answering.")),
            QStringLiteral("Rename Files"), this);
}

void Form8::TavButton1_Click() {
    reject();
}
