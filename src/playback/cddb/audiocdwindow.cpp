/*
 * Lets a user pick an audio CD, complete its details and store it in the catalogue. Choosing a
 * drive runs readDrive, which empties the entry boxes, lists the tracks and has a query line built
 * in Text2. The look-up button sends that line and waits in a nested event loop, while
 * m_cFreeDb_CommandReady takes the query's answer and starts the read that follows. Add gathers
 * boxes and grid into one record for AudioCdRecordWriter. queryFilled_ and titlesFilled_ remember
 * what the last answer wrote, so that it can be told from the user's own text. Form_Load must run
 * first, as it creates the client and the grid columns.
 */
#include "audiocdwindow.h"

#include "addmusicfileswindow.h"
#include "audiocdrecordwriter.h"
#include "button/tavbutton.h"
#include "cdclass.h"
#include "cddbclient.h"
#include "cddbqueryline.h"
#include "cddbqueryresponse.h"
#include "cddbreadresponse.h"
#include "controlnames.h"
#include "dao/dao.h"
#include "driveinfo.h"
#include "fonts.h"
#include "formhooks.h"
#include "gradcontainer/ucgradcontainer.h"
#include "grid/rozadgridcontrol.h"
#include "lookvalues.h"
#include "runguard.h"
#include "selectmatchdialog.h"
#include "tracktitledialog.h"
#include "translate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {

// Returns the pointer it was given, so that a control can be created, named and stored in one
// expression. The default index of -1 means the control stands alone; 0 and up also gives it a
// place in a control array.
template <typename T> T* named(T* control, const char* name, int index = -1) {
    control->setObjectName(QString::fromLatin1(name));
    if (index >= 0) SetControlIndex(control, index);
    return control;
}

} // namespace

// Only builds the controls. The client, the catalogue and the drive list wait for Form_Load, so
// m_cFreeDb is null until then.
Form4::Form4(std::shared_ptr<AudioCdHost> host, QWidget* parent)
    : QWidget(parent, Qt::Window), host_(std::move(host)) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Add New AudioCD"));
    createControls();
}

Form4::~Form4() {
    // The client is null if Form_Load never ran. It is a child object and is destroyed later, with
    // the QWidget base, so a running request is dropped here while the window's own members still
    // exist.
    if (m_cFreeDb) m_cFreeDb->Abort();
}

QStringList Form4::GenreNames() {
    return Form2::GenreNames();
}

void Form4::createControls() {
    setFixedSize(724, 560);

    Frame1 = named(new ucGradContainer(this), "Frame1");
    Frame1->setGeometry(0, 0, 724, 560);
    Frame1->setCaption(QString()); // a frame for the window, without a header band
    Frame1->clearCaptionFont();

    // Stays hidden and has no geometry. It serves as the source of the font that UpdateFonts hands
    // to the grid.
    Frame2 = named(new QFrame(this), "Frame2");
    Frame2->hide();

    // The position in this list is the label's index in Label1. It does not run in step with
    // Text1: label 4 belongs to Combo2 and label 6 to Text1[4].
    const char* const captions[] = {"Artist", "Album", "Year", "Composer", "Genre", "Select AudioCD Drive",
                                    "ID"};
    for (int i = 0; i < 7; ++i) {
        Label1[i] = named(new QLabel(QString::fromLatin1(captions[i]), Frame1), "Label1", i);
        Label1[i]->setTextFormat(Qt::PlainText);
    }

    Label1[5]->setGeometry(12, 14, 150, 22);
    Combo1 = named(new QComboBox(Frame1), "Combo1");
    Combo1->setGeometry(166, 12, 240, 26);
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // Form_Load can set the index without causing a read.
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this](int) { Combo1_Click(); });
    Label2 = named(new QLabel(Frame1), "Label2");
    Label2->setTextFormat(Qt::PlainText);
    Label2->setFrameShape(QFrame::StyledPanel);
    Label2->setGeometry(416, 12, 120, 26);
    Label2->setAlignment(Qt::AlignCenter);

    // Artist and album on the left, year, composer, genre and ID on the right.
    const int labelX[] = {12, 12, 372, 372, 372, 0, 372};
    const int rowY[] = {48, 80, 48, 80, 112, 0, 144};
    // Index 5 is left out because that label already has its place beside the drive list; the
    // zeros at that index are fillers. Label 4, for example, lands at x 372 and y 114, two pixels
    // below the top of its box to line up with the text.
    for (int i : {0, 1, 2, 3, 4, 6})
        Label1[i]->setGeometry(labelX[i], rowY[i] + 2, 84, 22);
    // The five boxes are artist, album, year, composer and ID, in that order. Genre has no box
    // here because it is a combo.
    for (int i = 0; i < 5; ++i)
        Text1[i] = named(new QLineEdit(Frame1), "Text1", i);
    Text1[0]->setGeometry(100, 48, 260, 26);
    Text1[1]->setGeometry(100, 80, 260, 26);
    Text1[2]->setGeometry(460, 48, 80, 26);
    Text1[3]->setGeometry(460, 80, 252, 26);
    Text1[4]->setGeometry(460, 144, 120, 26);
    Text1[4]->setMaxLength(12); // IDAudioCD holds 12 characters
    for (QLineEdit* box : Text1)
        box->installEventFilter(this);
    Combo2 = named(new QComboBox(Frame1), "Combo2");
    // Editable so that a category from the server, or a genre the user types, can stand even if
    // the list does not hold it.
    Combo2->setEditable(true);
    Combo2->setGeometry(460, 112, 252, 26);

    Text2 = named(new QLineEdit(Frame1), "Text2");
    // Read-only because this text is sent to the server as the command, just as it stands. While
    // it is empty the look-up button does nothing.
    Text2->setReadOnly(true);
    Text2->setGeometry(12, 180, 700, 26);

    RozadGrid1 = named(new RozadGridControl(Frame1), "RozadGrid1");
    RozadGrid1->setGeometry(12, 216, 700, 282);
    connect(RozadGrid1, &RozadGridControl::DblClick, this,
            [this](int row, int col) { RozadGrid1_DblClick(row, col); });

    TavButton2 = named(new TavButton(Frame1), "TavButton2");
    TavButton2->setCaption(QStringLiteral("Get info from FreeDB"));
    TavButton2->setGeometry(12, 512, 200, 30);
    connect(TavButton2, &TavButton::Click, this, [this] { TavButton2_Click(); });
    Command1 = named(new TavButton(Frame1), "Command1");
    Command1->setCaption(QStringLiteral("Add"));
    Command1->setGeometry(468, 512, 118, 30);
    connect(Command1, &TavButton::Click, this, [this] { Command1_Click(); });
    TavButton1 = named(new TavButton(Frame1), "TavButton1");
    TavButton1->setCaption(QStringLiteral("Cancel"));
    TavButton1->setGeometry(594, 512, 118, 30);
    connect(TavButton1, &TavButton::Click, this, [this] { TavButton1_Click(); });
    for (TavButton* b : {TavButton2, Command1, TavButton1})
        b->setStyle(5);
}

void Form4::Form_Load() {
    if (const QIcon icon = host_->WindowIcon(); !icon.isNull()) setWindowIcon(icon);
    FormHooks::ApplySkinToForm(this);
    ApplyFontsToForm(this);
    // Has to follow ApplyFontsToForm, so that the grid copies the font Frame2 has after that step
    // and not the one before it.
    UpdateFonts();

    m_cFreeDb = new cFreeDB(this);
    const QString server = host_->CddbServer();
    // With no server configured, the client keeps the default its constructor set.
    if (!server.isEmpty()) m_cFreeDb->setServer(server);
    connect(m_cFreeDb, &cFreeDB::CommandReady, this, [this] { m_cFreeDb_CommandReady(); });

    // A failure is not reported at this point. Command1_Click tries again and tells the user when
    // the catalogue is really needed.
    openCatalogue();
    FillCDDriveList();
    Combo1->setCurrentIndex(-1); // no drive is chosen yet
    setGRID();
    Combo2->clear();
    Combo2->addItems(GenreNames());
    Combo2->setCurrentIndex(-1);
    Combo2->setEditText(QString());
    TranslateForm(this, Current_Language);
    FormHooks::CenterForm(this);
    // The only drive or image there is is the one to read: chosen at once, its tracks listed.
    if (Combo1->count() == 1) {
        // Setting the index does not run Combo1_Click, so the read is called by hand. Passing
        // false keeps an empty drive from raising a message as the window opens.
        Combo1->setCurrentIndex(0);
        readDrive(false);
    }
}

// Keeps the database as long as it is open under the path the host names now; otherwise it opens
// that path. A host that switches catalogues is therefore followed at the next call. On false db_
// is empty and must not be used.
bool Form4::openCatalogue() {
    const QString path = host_->CatalogueFile();
    if (db_ && db_->IsOpen() && db_->Name() == path) return true;
    // Let go before the attempt, so that a failed open leaves db_ empty and not pointing at the
    // previous catalogue.
    db_.reset();
    try {
        db_ = dao::DBEngine::OpenDatabase(path);
    } catch (const dao::DaoError&) {
        return false;
    }
    return true;
}

// Lists the host's drives that checkCDDrive accepts. The item text is the drive name itself:
// readDrive passes it to startCD and writes it to the grid, so nothing may be added to it for
// display.
void Form4::FillCDDriveList() {
    Combo1->clear();
    CDClass& cd = host_->AudioCD();
    for (const QString& drive : host_->CdDrives())
        if (cd.checkCDDrive(drive)) Combo1->addItem(drive);
}

// The column names set here are the keys for reading and writing cells elsewhere in the class.
// Renaming one means changing readDrive, ShowCDDBTrackTitles, forgetTitles or
// Add_AudioCD_To_Database with it.
void Form4::setGRID() {
    RozadGrid1->Clear(true);
    RozadGrid1->AddColumn(QStringLiteral("Track"), QStringLiteral("Track"), Qt::AlignLeft, -1, 300);
    RozadGrid1->AddColumn(QStringLiteral("TrackNo"), QStringLiteral("TrackNo"), Qt::AlignCenter, -1, 80);
    RozadGrid1->AddColumn(QStringLiteral("Length"), QStringLiteral("Length"), Qt::AlignLeft, -1, 100);
    RozadGrid1->AddColumn(QStringLiteral("FileName"), QStringLiteral("FileName"), Qt::AlignLeft, -1, 120);
    RozadGrid1->AddColumn(QStringLiteral("FilePath"), QStringLiteral("FilePath"), Qt::AlignLeft, -1, 80);
    RozadGrid1->setRows(1);
    RozadGrid1->setRedraw(true);
}

void Form4::UpdateFonts() {
    RozadGrid1->setFont(Frame2->font());
}

void Form4::Combo1_Click() {
    readDrive(true);
}

// Reopens the host's CD device on the drive shown and refills the window from it. Grid and entry
// boxes are emptied before the track count is known, so a drive without an audio disc does not
// show the previous disc's tracks.
void Form4::readDrive(bool chosen) {
    CDClass& cd = host_->AudioCD();
    const QString drive = Combo1->currentText();
    // Only the window's own device is closed: a disc or a file the main window plays plays on.
    cd.stopCD();
    cd.closeCD();
    cd.startCD(drive);
    RozadGrid1->RemoveAllRows();
    // What the boxes held belongs to the disc read before. The genre the user set stays: several
    // discs of one genre are catalogued one after another; an answer's genre was that disc's.
    for (QLineEdit* box : Text1)
        box->clear();
    // Must come before queryFilled_ is reset below. If the answer gave "rock" and the combo still
    // says "rock", it is emptied; if the user changed it to "Blues", it stays.
    if (!queryFilled_[2].isEmpty() && Combo2->currentText() == queryFilled_[2])
        Combo2->setEditText(QString());
    queryFilled_ = {};
    titlesFilled_.clear();
    const qint32 n = cd.getNumberTracks();
    if (n < 1) {
        // Said when the user chose the drive, not when an empty drive was read as the window opened.
        if (chosen) host_->Say(QStringLiteral("It's not a AudioCD"), QString(), this);
        return;
    }
    // Repainting is held back while the cells are filled one by one and is switched on again after
    // the loop. The early return above lies before this line, so it cannot leave the grid frozen.
    RozadGrid1->setRedraw(false);
    RozadGrid1->setRows(n);
    for (int i = 1; i <= n; ++i) {
        RozadGrid1->setCellText(i, QStringLiteral("Track"), readTitle(i));
        RozadGrid1->setCellText(i, QStringLiteral("TrackNo"), QString::number(i));
        // Keeps the first five characters, which drops the frames: a length of 03:45:12 is listed
        // as 03:45.
        RozadGrid1->setCellText(i, QStringLiteral("Length"), cd.trackLengthMSF(i).left(5));
        // The number is padded to two digits, so track 3 becomes Track03.cda and track 12 becomes
        // Track12.cda.
        RozadGrid1->setCellText(i, QStringLiteral("FileName"),
                                QStringLiteral("Track") +
                                    QString::number(i).rightJustified(2, QLatin1Char('0')) +
                                    QStringLiteral(".cda"));
        // The drive as the list names it: a Linux device path has no short form.
        RozadGrid1->setCellText(i, QStringLiteral("FilePath"), drive);
    }
    RozadGrid1->setRedraw(true);
    Label2->setText(volume::GetDriveInfo(drive).SerialNumber);
    MakeFreeDBString();
}

// Reads from the disc that is open in the host's CDClass, so readDrive calls it last. It collects
// the start of each track and the length of the disc; if TocFromMsf cannot make a table of
// contents from them, Text2 is left empty and no look-up can start.
void Form4::MakeFreeDBString() {
    CDClass& cd = host_->AudioCD();
    const qint32 n = cd.getNumberTracks();
    QStringList starts;
    for (int t = 1; t <= n; ++t)
        starts << cd.trackPositionMSF(t);
    volume::DiscToc toc;
    Text2->setText(TocFromMsf(starts, cd.cdLengthMSF(), toc) ? CddbQueryLine(toc) : QString());
}

// One wait covers both commands. When the query is answered, the handler starts the read before
// control returns to the loop, so the loop finds the client busy again and goes on. The time limit
// therefore holds for query and read together. The test of lookupBusy_ keeps a second look-up from
// starting inside the first.
void Form4::TavButton2_Click() {
    if (lookupBusy_ || Text2->text().isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TavButton2->setEnabled(false);
    // Turns null when the window is destroyed, which lets the code after the wait find out before
    // it touches a member.
    QPointer<Form4> self(this);
    // The wait below turns the event loop; the window may go during it.
    RunGuard looking([self](bool on) {
        if (self) self->lookupBusy_ = on;
    });
    // Dialog time from an earlier look-up must not lengthen the limit of this one.
    pausedMs_ = 0;

    m_cFreeDb->setCommand(Text2->text());
    const long rc = m_cFreeDb->Start();
    // A nonzero code means that no request was started. No CommandReady would come for it, so the
    // wait is skipped and the client's reason is shown.
    if (rc != 0) {
        host_->ReportError(QString::number(rc) + QLatin1Char('\t') + m_cFreeDb->LastErrorDescription(),
                           QString(), this);
    } else {
        QElapsedTimer clock;
        clock.start();
        bool timedOut = false;
        for (;;) {
            // A turn lasts about 100 ms. With the match dialog open it lasts longer, because this
            // exec cannot return before the dialog nested in it has.
            QEventLoop wait;
            QTimer::singleShot(100, &wait, &QEventLoop::quit);
            wait.exec();
            // The order counts: closing_ is a member and may be read only if the window still
            // exists.
            if (!self || closing_) break;
            // With a limit of 30000 ms, a look-up that has run 42000 ms with the dialog open for
            // 15000 of them counts as 27000 and goes on.
            if (clock.elapsed() - pausedMs_ > limitMs_) {
                timedOut = true;
                break;
            }
            if (!m_cFreeDb->RunningToFreeDB()) break;
        }
        if (self && timedOut) {
            // Stops the request before the message is shown, so that a late reply cannot fill the
            // boxes while the user reads it.
            m_cFreeDb->Abort();
            host_->ReportError(QStringLiteral("Error. No response from the CDDB server ") +
                                   m_cFreeDb->Server() + QStringLiteral(" for 30 seconds. Query aborting"),
                               QStringLiteral("No response"), this);
        }
    }
    // The override cursor belongs to the application and not to the window, so it is restored even
    // when the window is gone.
    QApplication::restoreOverrideCursor();
    if (!self) return;
    looking.Release();
    TavButton2->setEnabled(true);
    if (closing_) deleteLater(); // the window was closed during the wait
}

// Handles the reply to either command and tells them apart by the text that was sent. A query with
// a usable match starts the read, whose reply comes back through this same method.
void Form4::m_cFreeDb_CommandReady() {
    const QString command = m_cFreeDb->Command();
    // Each failure names the server and why; nothing of a broken reply is used.
    const auto failed = [this](const QString& why) {
        // When it is the read that fails, this also takes back the artist, album and category
        // which the query just before it filled in.
        forgetQueryFill();
        host_->Warn(QStringLiteral("Failed to retrieve information from ") + m_cFreeDb->Server() +
                        QStringLiteral(": ") + why,
                    QString(), this);
    };
    // Checked before the text is parsed, since part of a broken reply could still look like an
    // answer.
    if (!m_cFreeDb->Failure().isEmpty()) {
        failed(m_cFreeDb->Failure());
        return;
    }
    const QString cut = QStringLiteral("the reply was cut off");
    const QString notUnderstood = QStringLiteral("the reply was not understood");
    if (command.contains(QLatin1String("cddb query"))) {
        const cFreeDbQRes reply = m_cFreeDb->QueryResponse();
        if (!reply.Complete()) {
            failed(cut);
        } else if (reply.MatchCount() > 0) {
            // Matches are numbered from 1. A single match is taken without asking.
            int choice = 1;
            if (reply.MatchCount() > 1) {
                QPointer<Form4> self(this);
                QElapsedTimer open;
                open.start();
                frmSelectMatch dialog(this);
                dialog.setQueryResponse(reply);
                dialog.exec();
                choice = dialog.SelectedMatch();
                // The user's time with the dialog does not count against the server.
                if (!self) return;
                pausedMs_ += open.elapsed();
                // The window was closed while the dialog was open, so no further request may begin
                // for it.
                if (closing_) return;
            }
            // A choice of 0 or less leaves the boxes as they are and sends no read; the client is
            // then idle and the wait ends.
            if (choice > 0) {
                Text1[0]->setText(reply.Artist(choice));
                Text1[1]->setText(reply.Title(choice));
                Combo2->setEditText(reply.Category(choice));
                // Must hold exactly the texts set above, because readDrive and forgetQueryFill
                // compare the boxes with them.
                queryFilled_ = {reply.Artist(choice), reply.Title(choice), reply.Category(choice)};
                m_cFreeDb->setCommand(QStringLiteral("cddb read ") + reply.Category(choice) +
                                      QLatin1Char(' ') + reply.DiscID(choice));
                // Accepted from inside the handler because the client clears its busy mark before
                // it emits CommandReady.
                m_cFreeDb->Start();
            }
        } else if (reply.ReturnCode() == 211 || reply.ReturnCode() == 202) {
            // No match is an answer, not a failure.
            forgetQueryFill();
            // Reached for code 202, and also for a 211 list that turns out to hold no entry.
            host_->Inform(QStringLiteral("No matches found for that CD."), QString(), this);
        } else {
            // 500 stands for a reply that carries no CDDB code at all.
            failed(reply.ReturnCode() == 500 && !m_cFreeDb->Response().startsWith(QLatin1String("500"))
                       ? notUnderstood
                       : reply.ReturnCodeDescription());
        }
    } else if (command.contains(QLatin1String("cddb read"))) {
        const cFreeDbRRes reply = m_cFreeDb->ReadResponse();
        // Code 210 announces an entry. It is tested before completeness, so that an error reply is
        // reported by its own description and not as cut off.
        if (reply.ReturnCode() != 210)
            failed(reply.ReturnCode() == 500 && !m_cFreeDb->Response().startsWith(QLatin1String("500"))
                       ? notUnderstood
                       : reply.ReturnCodeDescription());
        else if (!reply.Complete())
            failed(cut);
        else
            ShowCDDBTrackTitles(reply);
    }
}

void Form4::forgetQueryFill() {
    // What an earlier answer put in the boxes is not this answer's; what the user typed stays.
    QWidget* boxes[3] = {Text1[0], Text1[1], Combo2};
    // The index runs in step with queryFilled_: 0 is the artist, 1 the album and 2 the genre.
    // Text1 may be used for the first two only, as Text1[2] is the year.
    for (int i = 0; i < 3; ++i) {
        const bool combo = boxes[i] == Combo2;
        const QString shown = combo ? Combo2->currentText() : Text1[i]->text();
        // The comparison is exact: "rock" that the user changed to "Rock" counts as the user's and
        // stays. An empty entry means that no answer filled this box.
        if (queryFilled_[i].isEmpty() || shown != queryFilled_[i]) continue;
        if (combo)
            Combo2->setEditText(QString());
        else
            Text1[i]->clear();
    }
    queryFilled_ = {};
    forgetTitles();
}

void Form4::forgetTitles() {
    // The smaller count keeps both list and grid in range. Rows count from 1 and the list from 0,
    // so row 3 is compared with titlesFilled_[2].
    const int rows = std::min(int(titlesFilled_.size()), RozadGrid1->Rows());
    for (int i = 1; i <= rows; ++i)
        if (RozadGrid1->CellText(i, QStringLiteral("Track")) == titlesFilled_[i - 1])
            RozadGrid1->setCellText(i, QStringLiteral("Track"), readTitle(i));
    titlesFilled_.clear();
}

// Shared by readDrive and forgetTitles, so a title taken back reads just as it did when the disc
// was listed.
QString Form4::readTitle(int track) {
    return QStringLiteral("Track ") + QString::number(track);
}

void Form4::ShowCDDBTrackTitles(const cFreeDbRRes& reply) {
    // The earlier answer's titles go first: an entry with fewer titles than the disc has tracks
    // leaves none of them behind.
    forgetTitles();
    // Titles beyond the grid's rows are dropped.
    const int n = std::min(reply.TrackCount(), RozadGrid1->Rows());
    // The list is empty at this point, so appending in row order puts the title of row i at index
    // i - 1, as forgetTitles expects. If an entry has 8 titles and the disc 10 tracks, rows 9 and
    // 10 are left as they are.
    for (int i = 1; i <= n; ++i) {
        RozadGrid1->setCellText(i, QStringLiteral("Track"), reply.Title(i));
        titlesFilled_ << reply.Title(i);
    }
}

// Makes its checks before anything is written: a track count other than 0, a catalogue that opens
// and a serial not yet catalogued. Each refusal tells the user and leaves boxes and grid as they
// were.
void Form4::Command1_Click() {
    CDClass& cd = host_->AudioCD();
    if (cd.getNumberTracks() == 0) {
        host_->ReportError(QStringLiteral("No Tracks to add"), QString(), this);
        return;
    }
    if (!openCatalogue()) {
        host_->ReportError(QStringLiteral("The catalogue cannot be opened"), QString(), this);
        return;
    }
    const QString serial = volume::GetDriveInfo(Combo1->currentText()).SerialNumber;
    AudioCdRecordWriter writer(db_);
    if (writer.IsCatalogued(serial)) {
        host_->Inform(QStringLiteral("This AudioCD (serial ") + serial +
                          QStringLiteral(") is already in the catalogue."),
                      QStringLiteral("AudioCD exists"), this);
        return;
    }
    Add_AudioCD_To_Database();
}

// Can be called without Command1_Click, so it makes sure of the catalogue itself, but it returns
// without a message if that fails. The check for a serial already catalogued is made by the
// caller.
void Form4::Add_AudioCD_To_Database() {
    if (!openCatalogue()) return;
    AudioCdRecord cd;
    cd.Artist = Text1[0]->text();
    cd.Album = Text1[1]->text();
    cd.Year = Text1[2]->text();
    cd.Composer = Text1[3]->text();
    cd.ID = Text1[4]->text();
    cd.Genre = Combo2->currentText();
    cd.Serial = Label2->text();
    // The rows are taken as the grid shows them, so titles the user corrected go into the
    // catalogue in their corrected form.
    for (int i = 1; i <= RozadGrid1->Rows(); ++i) {
        AudioCdTrack t;
        t.Track = RozadGrid1->CellText(i, QStringLiteral("Track"));
        t.TrackNo = RozadGrid1->CellText(i, QStringLiteral("TrackNo"));
        t.Length = RozadGrid1->CellText(i, QStringLiteral("Length"));
        t.FileName = RozadGrid1->CellText(i, QStringLiteral("FileName"));
        t.FilePath = RozadGrid1->CellText(i, QStringLiteral("FilePath"));
        cd.Tracks.push_back(t);
    }
    AudioCdRecordWriter writer(db_);
    QString error;
    // The writer may change cd, putting defaults where a field was left blank. The boxes are set
    // from it afterwards, even when the add fails.
    const AudioCdRecordWriter::Result result = writer.Add(cd, &error);
    // The boxes show the defaults the writer used.
    Text1[0]->setText(cd.Artist);
    Text1[1]->setText(cd.Album);
    Text1[3]->setText(cd.Composer);
    Text1[4]->setText(cd.ID);
    if (result != AudioCdRecordWriter::Result::Added) {
        host_->ReportError(QStringLiteral("The AudioCD was not added: ") + error, QString(), this);
        return;
    }
    // Counted from the record, because the grid is emptied before the message is put together.
    const int added = int(cd.Tracks.size());
    // The boxes are ready for the next disc; the genre stays for it, as the user set or took it.
    for (QLineEdit* box : Text1)
        box->clear();
    RozadGrid1->RemoveAllRows();
    // With this record gone, the next readDrive no longer takes the genre for an answer's and
    // leaves it standing for the next disc.
    queryFilled_ = {};
    titlesFilled_.clear();
    // "Unknown" is the catalogue's word for a disc without a title, not the disc's name.
    const QString album = cd.Album.trimmed();
    const QString disc = album.isEmpty() || album.compare(QLatin1String("Unknown"), Qt::CaseInsensitive) == 0
                             ? QStringLiteral("the AudioCD")
                             : QStringLiteral("the AudioCD \"") + cd.Album + QLatin1Char('"');
    // One track of a disc without a title gives "1 track of the AudioCD was added to the
    // catalogue."
    host_->Inform(QString::number(added) +
                      (added == 1 ? QStringLiteral(" track of ") : QStringLiteral(" tracks of ")) + disc +
                      (added == 1 ? QStringLiteral(" was added") : QStringLiteral(" were added")) +
                      QStringLiteral(" to the catalogue."),
                  QStringLiteral("Add New AudioCD"), this);
}

// Goes through closeEvent, so Cancel during a look-up aborts it just as closing the window does.
void Form4::TavButton1_Click() {
    close();
}

// Data rows count from 1. A double click outside them is ignored, so the dialog is not opened on a
// row that does not exist.
void Form4::RozadGrid1_DblClick(int lRow, int) {
    if (lRow < 1 || lRow > RozadGrid1->Rows()) return;
    Form7 dialog(RozadGrid1, lRow, this);
    dialog.Form_Load();
    dialog.exec();
}

bool Form4::eventFilter(QObject* watched, QEvent* event) {
    // Text1_GotFocus: the box that gets the focus selects its whole text.
    if (event->type() == QEvent::FocusIn) {
        // The selection waits for a zero timer because a mouse press that gives the focus places
        // the cursor afterwards and would undo it. With the box as the timer's context, the call
        // is dropped if the box is destroyed first.
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    return QWidget::eventFilter(watched, event);
}

// The window deletes itself, so it must be created with new and its pointer must not be used after
// closing. During a look-up the deletion is left to TavButton2_Click, which is still running
// further up the stack and needs the object.
void Form4::closeEvent(QCloseEvent* event) {
    event->accept();
    if (lookupBusy_) {
        // The wait loop sees the flag at its next step and ends; the window goes after it.
        closing_ = true;
        m_cFreeDb->Abort();
        return;
    }
    deleteLater();
}
