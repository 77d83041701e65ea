#include "updatetrackswindow.h"

#include "button/tavbutton.h"
#include "common/olecolor.h"
#include "dao/dao.h"
#include "dao/longread.h"
#include "dialoganswer.h"
#include "dialogparts.h"
#include "fileanswer.h"
#include "fonts.h"
#include "foldertree/foldershell.h"
#include "gradcontainer/ucgradcontainer.h"
#include "grid/gridicons.h"
#include "grid/pathcolumndelegate.h"
#include "grid/rozadgridcontrol.h"
#include "gridtrackfill.h"
#include "lookvalues.h"
#include "pathhelpers.h"
#include "pathrun.h"
#include "progressbar/rozadbar.h"
#include "progressrun.h"
#include "replacepathdialog.h"
#include "runguard.h"
#include "skin.h"
#include "trackqueries.h"
#include "trackrelink.h"
#include "translate.h"
#include "updatefolderdialog.h"
#include "updatetrackshost.h"
#include "waitcursor.h"
#include "windowhelpers.h"

#include <array>
#include <optional>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>

namespace {

QPointer<Form6>& loaded() {
    static QPointer<Form6> form;
    return form;
}

void yieldOnce() {
    QCoreApplication::processEvents();
}

// Shows a modal dialog made for this one showing and returns its answer; the dialog deletes
// itself when it closes.
template <typename Dialog> std::optional<typename Dialog::AnswerType> askDialog(Dialog* made) {
    QPointer<Dialog> dialog = made;
    auto answer = AskDialog(made, [&dialog] { dialog->exec(); });
    if (dialog) delete dialog.data();
    return answer;
}

// The tracks whose files Check asks together, their rows' texts kept meanwhile: at first, and at
// most.
constexpr int kFirstCheckBlock = 16;
constexpr int kCheckBlock = 256;

// The texts of a block of listed tracks (ID, Title, Artist, FileName, FilePath), kept until the
// answers of their files come.
class BlockTexts {
public:
    static constexpr int kColumns = 5;
    void clear() {
        texts_.clear();
        ends_.clear();
    }
    void add(const char* data, qsizetype size) {
        texts_.append(data, size);
        ends_.push_back(texts_.size());
    }
    // The grid's cells of the block's row `i` from Title on, its status `status`.
    std::array<RozadGridControl::Utf8Cell, 7> row(int i, const QByteArray& status) const {
        return {cell(i, 1),
                cell(i, 2),
                cell(i, 3),
                cell(i, 4),
                RozadGridControl::Utf8Cell{},
                RozadGridControl::Utf8Cell{status.constData(), status.size()},
                cell(i, 0)};
    }

private:
    RozadGridControl::Utf8Cell cell(int i, int c) const {
        const size_t at = size_t(i * kColumns + c);
        const qsizetype start = at == 0 ? 0 : ends_[at - 1];
        return {texts_.constData() + start, ends_[at] - start};
    }
    QByteArray texts_;
    std::vector<qsizetype> ends_; // where each cell ends in `texts_`
};

const QString kOk = QStringLiteral("OK");
const QString kMissed = QStringLiteral("Missed");
// A file whose drive or share did not answer: neither found nor missed.
const QString kNoAnswer = QStringLiteral("No answer");

} // namespace

Form6* Form6::Open(UpdateTracksHost* host) {
    if (!loaded()) {
        loaded() = new Form6(host);
        loaded()->Form_Load();
    }
    return loaded();
}

int Form6::showMessage(const QString& text, int flags, const QString& title) {
    return host_ ? host_->ShowMessage(text, flags, title, this) : vb::vbCancel;
}

Form6* Form6::Instance() {
    return loaded();
}

bool Form6::IsLoaded() {
    return !loaded().isNull();
}

void Form6::Unload() {
    if (Form6* form = loaded()) form->close();
}

Form6::Form6(UpdateTracksHost* host) : QWidget(nullptr, Qt::Window), host_(host) {
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Update Tracks"));
    // Room for the two path columns where the screen has it; FitToScreen narrows it on a smaller one.
    resize(kWidth, kHeight);
    setMinimumSize(kMinimumWidth, kHeight);

    ucGradContainer1 = DialogParts::Background(this, /*grey=*/false);

    RozadGrid1 = new RozadGridControl(ucGradContainer1);
    RozadGrid1->setObjectName(QStringLiteral("RozadGrid1"));
    RozadGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    RozadGrid1->setGridLines(false);

    Check1 = new QCheckBox(QStringLiteral("Exclude AudioCD Tracks."), ucGradContainer1);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(10, 384, 380, 24);

    TavButton4 = DialogParts::Button(ucGradContainer1, "TavButton4", QStringLiteral("Check"),
                                     QRect(10, 424, 110, 32), DialogParts::kOwnStyle);
    TavButton3 = DialogParts::Button(ucGradContainer1, "TavButton3", QStringLiteral("Update Path"),
                                     QRect(128, 424, 130, 32), DialogParts::kOwnStyle);
    TavButton5 = DialogParts::Button(ucGradContainer1, "TavButton5", QStringLiteral("Replace Path"),
                                     QRect(266, 424, 130, 32), DialogParts::kOwnStyle);
    TavButton2 = DialogParts::Button(ucGradContainer1, "TavButton2", QStringLiteral("Delete Missed Files"),
                                     QRect(404, 424, 170, 32), DialogParts::kOwnStyle);
    TavButton1 = DialogParts::Button(ucGradContainer1, "TavButton1", QStringLiteral("&OK"), QRect(),
                                     DialogParts::kOwnStyle);

    HiddenMenu = new QMenu(QStringLiteral("Hidden"), this);
    HiddenMenu->setObjectName(QStringLiteral("HiddenMenu"));
    select_all_menu = HiddenMenu->addAction(QStringLiteral("Select All"));
    select_all_menu->setObjectName(QStringLiteral("select_all_menu"));
    deselect_all_menu = HiddenMenu->addAction(QStringLiteral("Deselect All"));
    deselect_all_menu->setObjectName(QStringLiteral("deselect_all_menu"));

    connect(TavButton4, &TavButton::Click, this, &Form6::TavButton4_Click);
    connect(TavButton3, &TavButton::Click, this, &Form6::TavButton3_Click);
    connect(TavButton5, &TavButton::Click, this, &Form6::TavButton5_Click);
    connect(TavButton2, &TavButton::Click, this, &Form6::TavButton2_Click);
    connect(TavButton1, &TavButton::Click, this, &Form6::TavButton1_Click);
    connect(RozadGrid1, &RozadGridControl::ColumnClick, this, &Form6::RozadGrid1_ColumnClick);
    connect(RozadGrid1, &RozadGridControl::SelectionChange, this, &Form6::RozadGrid1_SelectionChange);
    connect(RozadGrid1, &RozadGridControl::MouseDown, this, &Form6::RozadGrid1_MouseDown);
    connect(RozadGrid1, &RozadGridControl::KeyDown, this, &Form6::RozadGrid1_KeyDown);
    RozadGrid1->viewport()->installEventFilter(this);
    placeControls();
    connect(select_all_menu, &QAction::triggered, this, &Form6::select_all_menu_Click);
    connect(deselect_all_menu, &QAction::triggered, this, &Form6::deselect_all_menu_Click);
}

void Form6::Form_Load() {
    if (Host()) setWindowIcon(Host()->UpdateTracksIcon());
    FitToScreen();
    CenterForm(this);
    if (Host()) {
        try {
            db_ = dao::DBEngine::OpenDatabase(Host()->CatalogueFile());
        } catch (const dao::DaoError&) {
            db_.reset();
        }
    }
    // The grid's own colours; a skin may give others.
    QPalette p = RozadGrid1->palette();
    p.setColor(QPalette::Base, OleColors::ToQColor(0x404040));
    p.setColor(QPalette::Text, OleColors::ToQColor(0x80FF80));
    p.setColor(QPalette::AlternateBase, OleColors::ToQColor(0x212121));
    RozadGrid1->setPalette(p);
    RozadGrid1->setAlternatingRowColors(true);
    ApplySkinToForm(this, CurrentSkin);
    ApplyFontsToForm(this);
    UpdateFonts();
    TranslateForm(this, Current_Language);
    setActionButtons(false);
    setGRID();
}

void Form6::FitToScreen() {
    QScreen* on = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!on) return;
    const QRect area = on->availableGeometry();
    // The window manager's frame goes around the window: room for it is left on each side.
    resize(qBound(minimumWidth(), area.width() - kFrameRoom, kWidth),
           qBound(minimumHeight(), area.height() - kFrameRoom - kTitleRoom, kHeight));
}

void Form6::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeControls();
}

void Form6::placeControls() {
    const int w = width(), h = height();
    ucGradContainer1->setGeometry(0, 0, w, h);
    RozadGrid1->setGeometry(10, 10, w - 20, h - 106);
    Check1->setGeometry(10, h - 86, 380, 24);
    for (TavButton* b : {TavButton4, TavButton3, TavButton5, TavButton2})
        b->move(b->x(), h - 46);
    TavButton1->setGeometry(w - 120, h - 46, 110, 32);
    fitPathColumns();
}

void Form6::fitPathColumns() {
    // The two path columns share what the others leave, down to a width that still shows a path's
    // start and end; below it the grid scrolls sideways.
    const int existing = RozadGrid1->ColumnIndex(QStringLiteral("existing_path"));
    const int fresh = RozadGrid1->ColumnIndex(QStringLiteral("new_path"));
    if (existing == 0 || fresh == 0) return;
    int others = 0;
    for (int c = 1; c <= RozadGrid1->Columns(); ++c)
        if (c != existing && c != fresh && RozadGrid1->ColumnVisible(c)) others += RozadGrid1->ColumnWidth(c);
    const int each = qBound(kPathMinimum, (RozadGrid1->viewport()->width() - others) / 2, kPathWidth);
    for (int c : {existing, fresh})
        if (RozadGrid1->ColumnWidth(c) != each) RozadGrid1->setColumnWidth(c, each);
}

void Form6::setGRID() {
    ilsIcons = MaintenanceGridIcons();
    RozadGrid1->setImageList(ilsIcons);
    RozadGrid1->Clear(true);
    RozadGrid1->AddColumn(QStringLiteral("Complete"), QString(), Qt::AlignLeft,
                          iconIndexForKey(QStringLiteral("CHECKHEADER")), 25, true, true,
                          RozadGridControl::SortIcon);
    const struct {
        const char* key;
        const char* header;
        int width;
    } columns[] = {{"title", "Title", 95},
                   {"Artist", "Artist", 95},
                   {"filename", "FileName", 130},
                   {"existing_path", "Existing Path", kPathWidth},
                   {"new_path", "New Path", kPathWidth},
                   {"status", "Status", 76}};
    for (const auto& c : columns)
        RozadGrid1->AddColumn(QLatin1String(c.key), QLatin1String(c.header), Qt::AlignLeft, -1, c.width);
    RozadGrid1->AddColumn(QStringLiteral("id"), QStringLiteral("ID"), Qt::AlignLeft, -1, 1, false);
    // A long path keeps its start and the folders that end it.
    for (const char* key : {"existing_path", "new_path"})
        RozadGrid1->setItemDelegateForColumn(RozadGrid1->ColumnIndex(QLatin1String(key)) - 1,
                                             new PathColumnDelegate(RozadGrid1));
    fitPathColumns();
}

int Form6::iconIndexForKey(const QString& key) const {
    if (key == QLatin1String("CHECK")) return 8;
    if (key == QLatin1String("UNCHECK")) return 9;
    if (key == QLatin1String("CHECKHEADER")) return 4;
    return -1;
}

bool Form6::IsGridRowSelected(int lRow) const {
    return RozadGrid1->CellIcon(lRow, ColTick) != iconIndexForKey(QStringLiteral("UNCHECK"));
}

void Form6::UpdateFonts() {
    if (Host()) RozadGrid1->setFont(Host()->GridFont());
}

bool Form6::TryBeginRun() {
    if (busy_) return false;
    busy_ = true;
    cancel_ = false;
    return true;
}

RunGuard Form6::beginRun() {
    RunGuard running(busy_, [this] { EndRun(); });
    if (running) cancel_ = false;
    return running;
}

void Form6::EndRun() {
    busy_ = false;
    cancel_ = false;
    if (unloadAfterRun_) {
        unloadAfterRun_ = false;
        close();
    }
}

void Form6::closeEvent(QCloseEvent* event) {
    if (busy_) {
        // The run is inside one of this window's handlers: it stops at its next step and
        // the window closes after it.
        cancel_ = true;
        unloadAfterRun_ = true;
        event->ignore();
        return;
    }
    event->accept();
    if (loaded() == this) loaded() = nullptr;
    // Let go of the catalogue now: the caller may be about to switch or compact it.
    db_.reset();
    deleteLater();
}

void Form6::setActionButtons(bool enabled) {
    TavButton2->setEnabled(enabled);
    TavButton3->setEnabled(enabled);
    TavButton5->setEnabled(enabled);
}

// ---- The main window's fill

bool Form6::ListTracks(const QList<qint32>& ids) {
    RozadGrid1->RemoveAllRows();
    setActionButtons(false);
    if (!db_) return false;
    const bool redraw = RozadGrid1->Redraw();
    RozadGrid1->setRedraw(false);
    const int check = iconIndexForKey(QStringLiteral("CHECK"));
    const int uncheck = iconIndexForKey(QStringLiteral("UNCHECK"));
    const QByteArray missedText = kMissed.toUtf8(), okText = kOk.toUtf8(), silentText = kNoAnswer.toUtf8();
    QStringList silent;
    // The tracks' files are asked a block at a time as the rows come, each block as runs on the
    // workers of the mounts that hold them (as Check asks them), under the listing's progress
    // window, which turns meanwhile; a block's rows are filled once its answers came.
    std::function<bool()> turn; // the progress window's, while a block is asked
    const volume::WaitTurn going = [&turn] { return turn(); };
    volume::PathRun files(volume::kRunWaitMs, going);
    QStringList paths;
    std::vector<int> rows;
    BlockTexts texts;
    const GridTrackFill::Answer answer = [&](const std::function<bool()>& listing) {
        if (paths.isEmpty()) return;
        turn = listing;
        const std::vector<std::optional<volume::PathState>> answers = files.Ask(paths);
        for (int i = 0; i < paths.size() && !files.Left(); ++i) {
            const FileAnswer answer =
                FileAnswerOf(paths[i], answers[size_t(i)], going, nullptr, volume::kRunWaitMs);
            if (answer == FileAnswer::NoAnswer) silent << paths[i];
            // Only a missed file is ticked for Update Path and Delete Missed Files.
            const bool there = answer != FileAnswer::Missing;
            const auto shown = texts.row(i, answer == FileAnswer::There ? okText
                                            : there                     ? silentText
                                                                        : missedText);
            RozadGrid1->setRowTextUtf8(rows[size_t(i)], ColTitle, shown.data(), int(shown.size()));
            RozadGrid1->setCellIcon(rows[size_t(i)], ColTick, there ? uncheck : check);
        }
        paths.clear();
        rows.clear();
        texts.clear();
    };
    const GridTrackFill::Outcome out = GridTrackFill::List(
        *RozadGrid1, *db_, ids, QStringLiteral("[Title],[Artist],[FileName],[FilePath]"),
        QStringLiteral("Update Tracks"),
        QStringLiteral("Please wait while the selected tracks are listed...."),
        [&](int row, const std::vector<QByteArrayView>& cells) {
            for (int c = 0; c < BlockTexts::kColumns; ++c)
                texts.add(cells[size_t(c)].data(), cells[size_t(c)].size());
            paths << QString::fromUtf8(cells[4]) + QLatin1Char('/') + QString::fromUtf8(cells[3]);
            rows.push_back(row);
        },
        [this] { return cancel_; }, answer, kCheckBlock);
    if (!out.failure.isEmpty()) showMessage(out.failure, vb::vbOKOnly);
    if (out.whole && !silent.isEmpty()) showNotAnswering(silent, QStringLiteral("Update Tracks"));
    if (out.whole) {
        // A track deleted since the main list was read has no row: from the last, so the places
        // of those before stay (seldom more than a few).
        for (qsizetype at = ids.size() - 1; at >= 0; --at)
            if (!out.listed[size_t(at)]) RozadGrid1->RemoveRow(int(at) + 1);
    } else {
        RozadGrid1->RemoveAllRows();
    }
    RozadGrid1->setRedraw(redraw);
    // The listed tracks can be relinked or deleted, as Check's can.
    if (RozadGrid1->Rows() > 0) setActionButtons(true);
    return out.whole;
}

// ---- Check

void Form6::TavButton4_Click() {
    const RunGuard running = beginRun();
    if (!running) return;
    int missed = 0;
    QStringList silent; // not missed: their drive or share did not answer
    {
        WaitCursor wait;
        RozadGrid1->RemoveAllRows();
        setActionButtons(false);
        RozadGrid1->setRedraw(false);
        yieldOnce();

        // The progress window stands from the start: opening over a million tracks reads their
        // keys first, and the window answers meanwhile.
        std::optional<ProgressRun> run;
        run.emplace(QStringLiteral("Check Database"),
                    QStringLiteral("Please wait while checking database for missed files...."), 0);
        std::shared_ptr<dao::Recordset> rs;
        int count = 0;
        try {
            const dao::LongReadScope breathe([&run] { run->Step(0); });
            if (db_) rs = catalogue::OpenTrackFiles(*db_, Check1->isChecked());
            if (rs && !rs->Eof()) {
                rs->MoveLast();
                count = rs->RecordCount();
                rs->MoveFirst();
            }
        } catch (const dao::DaoError&) {
            rs.reset();
        }
        if (!rs || count == 0) {
            run.reset();
            RozadGrid1->setRedraw(true);
            showMessage(QStringLiteral("No records, Database is empty"), vb::vbOKOnly);
            return;
        }

        run->Restart(QStringLiteral("Please wait while checking database for missed files...."), count);
        RozadGrid1->ExpectRows(count);
        const int check = iconIndexForKey(QStringLiteral("CHECK"));
        const QByteArray missedText = kMissed.toUtf8();
        std::vector<dao::Recordset::Utf8Text> cells;
        // The tracks' files are asked a block at a time, each block as runs on the workers of the
        // mounts that hold them, each folder walked once for the whole Check; a block's rows keep
        // their texts (ID, Title, Artist, FileName, FilePath) until their answers come.
        int position = 0;
        const volume::WaitTurn going = [&] { return run->Step(position) && !cancel_; };
        volume::PathRun files(volume::kRunWaitMs, going);
        QStringList paths;
        BlockTexts texts;
        // The first blocks are small, so that the first answers come at once and a Cancel at the
        // start keeps what was checked.
        bool more = true, stopped = false;
        for (int block = kFirstCheckBlock; more && !stopped; block = qMin(block * 2, kCheckBlock)) {
            paths.clear();
            texts.clear();
            try {
                for (; paths.size() < block && !rs->Eof(); rs->MoveNext()) {
                    if (!run->Step(++position) || cancel_) {
                        stopped = true; // Cancel: the rows listed so far stay
                        break;
                    }
                    rs->RecordUtf8(cells);
                    for (int c = 0; c < BlockTexts::kColumns; ++c)
                        texts.add(cells[size_t(c)].data, cells[size_t(c)].size);
                    paths << QString::fromUtf8(cells[4].data, cells[4].size) + QLatin1Char('/') +
                                 QString::fromUtf8(cells[3].data, cells[3].size);
                }
                more = paths.size() == block && !rs->Eof();
            } catch (const dao::DaoError&) {
                more = false; // the rows read so far are checked and stay
            }
            if (stopped) break;
            const std::vector<std::optional<volume::PathState>> answers = files.Ask(paths);
            for (int i = 0; i < paths.size() && !files.Left(); ++i) {
                const FileAnswer answer =
                    FileAnswerOf(paths[i], answers[size_t(i)], going, nullptr, volume::kRunWaitMs);
                if (run->Cancelled() || cancel_) break; // not told as not answering: not asked
                if (answer == FileAnswer::NoAnswer) silent << paths[i];
                if (answer != FileAnswer::Missing) continue;
                RozadGrid1->AddRow();
                const int row = ++missed;
                RozadGrid1->setCellIcon(row, ColTick, check);
                const auto shown = texts.row(i, missedText);
                RozadGrid1->setRowTextUtf8(row, ColTitle, shown.data(), int(shown.size()));
            }
            if (files.Left() || run->Cancelled() || cancel_) break;
        }
        run.reset();
        RozadGrid1->setRedraw(true);
        if (missed > 0) setActionButtons(true);
    }
    if (!silent.isEmpty()) showNotAnswering(silent, QStringLiteral("Check Database"));
}

void Form6::showNotAnswering(const QStringList& paths, const QString& title) {
    showMessage(FilesNotAnswering(paths, QStringLiteral("\n")) +
                    (paths.size() == 1 ? QStringLiteral(" Its track is not marked Missed.")
                                       : QStringLiteral("\nTheir tracks are not marked Missed.")),
                vb::vbExclamation, title);
}

// ---- Update Path

void Form6::TavButton3_Click() {
    const RunGuard running = beginRun();
    if (!running) return;
    FolderChoice choice;
    bool shown = false;
    QStringList notThere; // files the folder chosen for every row does not hold
    QStringList silent;   // files whose drive or share did not answer: no new folder is offered
    for (int row = 1; row <= RozadGrid1->Rows() && !cancel_; ++row) {
        if (!IsGridRowSelected(row)) continue;
        const QString name = RozadGrid1->CellText(row, ColFileName);
        const QString lastFolder = RozadGrid1->CellText(row, ColExistingPath);
        // Only a missing file needs a new folder: an "OK" row was found or relinked already, and
        // a file that is back where the catalogue has it is found now.
        if (RozadGrid1->CellText(row, ColStatus) == kOk) continue;
        const FileAnswer where = AskFile(lastFolder + QLatin1Char('/') + name, nullptr, FolderShell::TurnWithoutInput);
        if (where == FileAnswer::There) {
            RozadGrid1->setCellText(row, ColStatus, kOk);
            continue;
        }
        if (where == FileAnswer::NoAnswer) {
            silent << lastFolder + QLatin1Char('/') + name;
            RozadGrid1->setCellText(row, ColStatus, kNoAnswer);
            continue;
        }
        RozadGrid1->setCellText(row, ColStatus, kMissed);
        if (!shown || !choice.forAll) {
            const QString title = RozadGrid1->CellText(row, ColTitle);
            const QString artist = RozadGrid1->CellText(row, ColArtist);
            const QString track = artist.isEmpty() ? title : QStringLiteral("%1 - %2").arg(artist, title);
            auto* dialog = new dialogfrm(Host(), this, Host() ? Host()->FolderDialogStart() : QString());
            dialog->SetSoughtFile(track, name, lastFolder);
            choice = askDialog(dialog).value_or(FolderChoice());
            shown = true;
        }
        if (choice.folder.trimmed().isEmpty()) break; // cancelled
        const QString folder = relink::WithoutTrailingSlash(choice.folder);
        // The key is spelt from what this ask found: the file is not asked again.
        QString file;
        const FileAnswer there = AskFile(folder + QLatin1Char('/') + name, &file, FolderShell::TurnWithoutInput);
        if (there == FileAnswer::NoAnswer) silent << folder + QLatin1Char('/') + name;
        if (there != FileAnswer::There) {
            if (there == FileAnswer::Missing) notThere << name;
            continue;
        }
        try {
            if (!db_ ||
                !relink::RelinkTrack(*db_, RozadGrid1->CellText(row, ColId).toLongLong(), folder, file))
                continue;
        } catch (const dao::DaoError&) {
            continue;
        }
        RozadGrid1->setCellText(row, ColNewPath, folder);
        RozadGrid1->setCellText(row, ColStatus, kOk);
    }
    if (!cancel_ && !notThere.isEmpty())
        showMessage(NotInFolderMessage(choice.folder, notThere), vb::vbInformation,
                    QStringLiteral("Update Path"));
    if (!cancel_ && !silent.isEmpty()) showNotAnswering(silent, QStringLiteral("Update Path"));
}

QString Form6::NotInFolderMessage(const QString& folder, const QStringList& names) {
    constexpr int kNamed = 10;
    QString list = names.mid(0, kNamed).join(QLatin1Char('\n'));
    if (names.size() > kNamed) list += QStringLiteral("\n... and %1 more").arg(names.size() - kNamed);
    const QString shown = QDir::toNativeSeparators(relink::WithoutTrailingSlash(folder));
    if (names.size() == 1)
        return QStringLiteral("The folder \"%1\" does not hold this file; its track stays Missed:\n%2")
            .arg(shown, list);
    return QStringLiteral("The folder \"%1\" does not hold these %2 files; their tracks stay Missed:\n%3")
        .arg(shown, QString::number(names.size()), list);
}

// ---- Replace Path

void Form6::TavButton5_Click() {
    RunGuard running = beginRun();
    if (!running) return;
    const PathReplacement parts = askDialog(new Form23(this)).value_or(PathReplacement());
    if (parts.oldPart.trimmed().isEmpty() || parts.newPart.trimmed().isEmpty()) {
        return;
    }
    int matched = 0, replaced = 0;
    QStringList silent; // files at the new paths whose drive or share did not answer
    for (int row = 1; row <= RozadGrid1->Rows() && !cancel_; ++row) {
        if (row % 200 == 0) yieldOnce();
        if (!IsGridRowSelected(row)) continue;
        const auto folder =
            relink::ReplacedFolder(RozadGrid1->CellText(row, ColExistingPath), parts.oldPart, parts.newPart);
        if (!folder) continue;
        ++matched;
        const QString path = *folder + QLatin1Char('/') + RozadGrid1->CellText(row, ColFileName);
        QString file;
        const FileAnswer there = AskFile(path, &file, FolderShell::TurnWithoutInput);
        if (there == FileAnswer::NoAnswer) silent << path;
        if (there != FileAnswer::There) continue;
        try {
            if (!db_ ||
                !relink::RelinkTrack(*db_, RozadGrid1->CellText(row, ColId).toLongLong(), *folder, file))
                continue;
        } catch (const dao::DaoError&) {
            continue;
        }
        RozadGrid1->setCellText(row, ColNewPath, *folder);
        RozadGrid1->setCellText(row, ColStatus, kOk);
        ++replaced;
    }
    if (!cancel_)
        showMessage(ReplacePathResult(matched, replaced, parts.oldPart, int(silent.size())),
                    vb::vbInformation, QStringLiteral("Replace Path"));
    if (!cancel_ && !silent.isEmpty()) showNotAnswering(silent, QStringLiteral("Replace Path"));
    running.Release();
    // The main list shows the new folders.
    if (replaced > 0 && Host()) Host()->RefreshListAndTree();
}

QString Form6::ReplacePathResult(int matched, int replaced, const QString& oldPart, int silent) {
    if (matched == 0) return QStringLiteral("No path matched \"%1\".").arg(oldPart);
    // A file whose drive or share did not answer was not found missing.
    const int missing = matched - replaced - silent;
    const QString why = missing > 0 && silent > 0
                            ? QStringLiteral("the files were not found at the new paths, or do not answer.")
                        : silent > 0 ? QStringLiteral("the files at the new paths do not answer.")
                                     : QStringLiteral("the files were not found at the new paths.");
    if (replaced == 0) return QStringLiteral("No path replaced: ") + why;
    QString text = replaced == 1 ? QStringLiteral("1 path replaced.")
                                 : QStringLiteral("%1 paths replaced.").arg(replaced);
    if (matched > replaced) text += QStringLiteral(" %1 not replaced: ").arg(matched - replaced) + why;
    return text;
}

// ---- Delete Missed Files

void Form6::TavButton2_Click() {
    RunGuard running = beginRun();
    if (!running) return;
    int missed = 0;
    for (int row = 1; row <= RozadGrid1->Rows(); ++row)
        if (IsGridRowSelected(row) && RozadGrid1->CellText(row, ColStatus) == kMissed) ++missed;
    if (missed == 0) {
        showMessage(QStringLiteral("No missed track is ticked."), vb::vbInformation,
                    QStringLiteral("Delete Records"));
        return;
    }
    if (showMessage(missed == 1
                        ? QStringLiteral("Are you sure you want to delete 1 missed track?")
                        : QStringLiteral("Are you sure you want to delete %1 missed tracks?").arg(missed),
                    vb::vbYesNo | vb::vbQuestion, QStringLiteral("Delete Records")) != vb::vbYes) {
        return;
    }
    {
        WaitCursor wait;
        RozadGrid1->setRedraw(false);
        for (int row = RozadGrid1->Rows(); row >= 1; --row) {
            if (!IsGridRowSelected(row) || RozadGrid1->CellText(row, ColStatus) != kMissed) continue;
            // A row whose track could not be deleted stays, so the grid shows what the catalogue holds.
            if (Host() && Host()->DeleteTrack(RozadGrid1->CellText(row, ColId).toInt()))
                RozadGrid1->RemoveRow(row);
        }
        RozadGrid1->setRedraw(true);
    }
    running.Release();
    // The main list, its tree and its count drop the deleted tracks.
    if (Host()) Host()->RefreshListAndTree();
}

void Form6::TavButton1_Click() {
    close();
}

// ---- Ticks, the popup menu and sorting

void Form6::toggleTick(int row) {
    if (row < 1 || row > RozadGrid1->Rows()) return;
    const int check = iconIndexForKey(QStringLiteral("CHECK"));
    RozadGrid1->setCellIcon(
        row, ColTick,
        RozadGrid1->CellIcon(row, ColTick) == check ? iconIndexForKey(QStringLiteral("UNCHECK")) : check);
}

void Form6::RozadGrid1_SelectionChange(int lRow, int lCol) {
    if (lCol == ColTick) toggleTick(lRow);
}

void Form6::RozadGrid1_KeyDown(int KeyCode, int Shift) {
    constexpr int kSpace = 32;
    const QModelIndex current = RozadGrid1->currentIndex();
    if (KeyCode == kSpace && Shift == 0 && current.isValid()) toggleTick(current.row() + 1);
}

bool Form6::eventFilter(QObject* watched, QEvent* event) {
    // The viewport changes width with the window and with its vertical scroll bar.
    if (watched == RozadGrid1->viewport() && event->type() == QEvent::Resize) fitPathColumns();
    if (watched == RozadGrid1->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const QModelIndex at = RozadGrid1->indexAt(press->position().toPoint());
        // Any other cell becomes the current one and raises SelectionChange, which toggles.
        if (press->button() == Qt::LeftButton && at.isValid() && at.column() + 1 == ColTick &&
            at == RozadGrid1->currentIndex())
            toggleTick(at.row() + 1);
    }
    return QWidget::eventFilter(watched, event);
}

void Form6::RozadGrid1_MouseDown(int Button, int, int, int) {
    if (Button & RozadGridControl::vbRightButton) HiddenMenu->popup(QCursor::pos());
}

void Form6::setTicks(int icon) {
    if (busy_) return; // a run walks the rows by their ticks
    RozadGrid1->setRedraw(false);
    for (int row = 1; row <= RozadGrid1->Rows(); ++row)
        RozadGrid1->setCellIcon(row, ColTick, icon);
    RozadGrid1->setRedraw(true);
    RozadGrid1->setFocus();
}

void Form6::select_all_menu_Click() {
    setTicks(iconIndexForKey(QStringLiteral("CHECK")));
}

void Form6::deselect_all_menu_Click() {
    setTicks(iconIndexForKey(QStringLiteral("UNCHECK")));
}

void Form6::RozadGrid1_ColumnClick(int lCol) {
    if (busy_ || lCol < 1 || lCol > RozadGrid1->Columns()) return; // a run walks the rows by number
    GridSortObject& sort = RozadGrid1->SortObject();
    sort.Clear();
    sort.setSortColumn(1, lCol);
    if (RozadGrid1->ColumnTag(lCol).isEmpty()) {
        sort.setSortOrder(1, RozadGridControl::SortAscending);
        RozadGrid1->setColumnTag(lCol, QStringLiteral("DESC"));
    } else {
        sort.setSortOrder(1, RozadGridControl::SortDescending);
        RozadGrid1->setColumnTag(lCol, QString());
    }
    sort.setSortType(1, RozadGrid1->ColumnSortType(lCol));
    WaitCursor wait;
    RozadGrid1->Sort();
}
