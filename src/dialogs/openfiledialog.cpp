/*
 * Lets the user choose one file by browsing folders or typing a name, asking the volume functions
 * about paths because a share may not answer. ShowOpenFileDialog has Start list a first folder
 * before the dialog is shown; later moves go through Enter. Both use list(), which changes the
 * current folder and the entries when the folder could be read. Typed names and activated files
 * end in take(), which opens a folder, refuses a path or accepts it as the choice. The folder of
 * an accepted file is remembered for the next showing.
 */
#include "openfiledialog.h"

#include "appmessage.h"
#include "fileanswer.h"
#include "volumeanswers.h"

#include <algorithm>
#include <QAbstractListModel>
#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <vector>

namespace {

struct FilterLine {
    QString label;
    QStringList patterns;
};

// "description|patterns" pairs, or one pattern list that is its own description.
std::vector<FilterLine> filterLines(const QString& filter) {
    // "Music|*.mp3;*.ogg|All|*.*" gives two lines: "Music (*.mp3 *.ogg)" with both patterns, and
    // "All (*)" with "*". A blank filter gives none.
    std::vector<FilterLine> out;
    if (filter.trimmed().isEmpty()) return out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i < parts.size(); i += 2) {
        // A lone last item is its own description.
        const QString description = parts[i].trimmed();
        // A filter of just "*.txt" therefore becomes the label "*.txt (*.txt)".
        const QString patternText = i + 1 < parts.size() ? parts[i + 1] : parts[i];
        QStringList patterns;
        for (const QString& p : patternText.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString t = p.trimmed();
            if (t.isEmpty()) continue;
            // Taken literally, "*.*" would demand a dot in the name; "*" also lets a name such as
            // "README" through.
            patterns.append(t == QLatin1String("*.*") ? QStringLiteral("*") : t);
        }
        if (patterns.isEmpty()) continue;
        out.push_back({(description.isEmpty() ? patterns.join(QLatin1Char(' ')) : description) +
                           QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'),
                       patterns});
    }
    return out;
}

// The folder of the last choice, shared by every showing.
QString& lastFolder() {
    // Empty until a file has been accepted, which makes Start go to the home folder.
    static QString folder;
    return folder;
}

// Brackets do not count, so a typed name such as "song [live].mp3" is still taken as a file name.
bool hasWildcard(const QString& name) {
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

} // namespace

// Reads the filter as the dialog does. A blank filter gives an empty list here, while the dialog
// then shows its own "All files (*)".
QStringList OpenFileDialogFilters(const QString& filter) {
    QStringList out;
    for (const FilterLine& line : filterLines(filter))
        out.append(line.label);
    return out;
}

// The entries the dialog lists: filled in one pass per folder, so a folder of many files costs
// one reset of the view, not a signal per row.
class OpenFileEntries : public QAbstractListModel {
public:
    // Silent marks an entry that gave no answer, so it is not known whether it is a folder or a
    // file.
    enum class Kind { Folder, File, Silent };
    struct Row {
        QString name;
        Kind kind;
    };

    explicit OpenFileEntries(QObject* parent) : QAbstractListModel(parent) {}

    // The reset makes the view drop its current entry and selection; indexes kept from before are
    // no longer valid.
    void Set(std::vector<Row> rows) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    // The row is not checked, so callers must pass one from 0 to rowCount() - 1.
    const Row& At(int row) const { return rows_[size_t(row)]; }
    // The folder's entries as listed, kept for another choice of type.
    void SetListed(QVector<volume::FolderEntry> listed) { listed_ = std::move(listed); }

    // The list is flat: Qt asks for the children of a row with a valid parent, and there are none.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= int(rows_.size())) return {};
        const Row& row = rows_[size_t(index.row())];
        switch (role) {
        case Qt::DisplayRole:
            return row.name;
        case Qt::DecorationRole:
            return QApplication::style()->standardIcon(row.kind == Kind::File ? QStyle::SP_FileIcon
                                                                              : QStyle::SP_DirIcon);
        case Qt::ToolTipRole:
            // Together with the disabled text colour below, this tells a silent entry from a
            // folder, whose icon it shares.
            return row.kind == Kind::Silent ? QVariant(QStringLiteral("Does not answer")) : QVariant();
        case Qt::ForegroundRole:
            return row.kind == Kind::Silent
                       ? QVariant(QApplication::palette().brush(QPalette::Disabled, QPalette::Text))
                       : QVariant();
        default:
            return {};
        }
    }

    // The folder's entries as the user asked for them: sub-folders, then the files that match.
    void Fill(const QStringList& patterns) {
        std::vector<QRegularExpression> matchers;
        // The converted patterns are anchored to the whole name: "*.mp3" matches "Song.MP3" but
        // not "song.mp3.bak".
        for (const QString& p : patterns)
            matchers.push_back(QRegularExpression::fromWildcard(p, Qt::CaseInsensitive));
        const auto matches = [&matchers](const QString& name) {
            // No patterns means no restriction, as with the "All files (*)" type.
            if (matchers.empty()) return true;
            return std::any_of(matchers.begin(), matchers.end(),
                               [&name](const QRegularExpression& m) { return m.match(name).hasMatch(); });
        };
        // Sorted as people read names: letter case ignored, numbers by their value (the C locale's
        // collation sorts by code alone, so a program run in it sorts as in English).
        QCollator collator(QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale());
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // "Track 2" comes before "Track 10", which plain text order would reverse.
        collator.setNumericMode(true);
        // The sort key is worked out once per name, so the many comparisons of a sort need not
        // collate the names again.
        struct Sorted {
            QCollatorSortKey key;
            Row row;
        };
        std::vector<Sorted> folders, files;
        for (const volume::FolderEntry& e : listed_) {
            // Names with a leading dot are left out whatever their kind, but can still be typed as
            // a file name.
            if (e.Name.startsWith(QLatin1Char('.'))) continue;
            Kind kind;
            // A silent entry skips the pattern test and is sorted in with the folders, so it stays
            // listed under whichever type is chosen.
            if (!e.Answered)
                kind = Kind::Silent;
            else if (e.IsFolder)
                kind = Kind::Folder;
            else if (e.IsFile && matches(e.Name))
                kind = Kind::File;
            else
                continue;
            (kind == Kind::File ? files : folders).push_back({collator.sortKey(e.Name), {e.Name, kind}});
        }
        const auto byKey = [](const Sorted& a, const Sorted& b) { return a.key.compare(b.key) < 0; };
        std::sort(folders.begin(), folders.end(), byKey);
        std::sort(files.begin(), files.end(), byKey);
        std::vector<Row> rows;
        rows.reserve(folders.size() + files.size());
        for (std::vector<Sorted>* part : {&folders, &files})
            for (Sorted& s : *part)
                rows.push_back(std::move(s.row));
        Set(std::move(rows));
    }

private:
    // Holds the folder unfiltered, dot names included; Fill reads it without changing it and can
    // be run again.
    QVector<volume::FolderEntry> listed_;
    std::vector<Row> rows_;
};

// Builds the controls but lists nothing. Start has to run before the dialog is used, as relative
// names are joined to the folder it sets.
OpenFileDialog::OpenFileDialog(QWidget* owner, const QString& filter, const QString& title, int flags)
    : QDialog(owner), entries_(new OpenFileEntries(this)), flags_(flags) {
    setObjectName(QStringLiteral("OpenFileDialog"));
    setWindowTitle(title);
    setModal(true);

    auto* lookInLabel = new QLabel(QStringLiteral("Look in:"), this);
    LookIn = new QLineEdit(this);
    LookIn->setObjectName(QStringLiteral("LookIn"));
    lookInLabel->setBuddy(LookIn);
    UpButton = new QToolButton(this);
    UpButton->setObjectName(QStringLiteral("UpButton"));
    UpButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    UpButton->setToolTip(QStringLiteral("Up one folder"));
    HomeButton = new QToolButton(this);
    HomeButton->setObjectName(QStringLiteral("HomeButton"));
    HomeButton->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
    HomeButton->setToolTip(QStringLiteral("Home folder"));

    FileList = new QListView(this);
    FileList->setObjectName(QStringLiteral("FileList"));
    FileList->setModel(entries_);
    // Lets the view measure one item for all, which matters in a folder of many files.
    FileList->setUniformItemSizes(true);
    FileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FileList->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* nameLabel = new QLabel(QStringLiteral("File name:"), this);
    FileName = new QLineEdit(this);
    FileName->setObjectName(QStringLiteral("FileName"));
    nameLabel->setBuddy(FileName);
    auto* typeLabel = new QLabel(QStringLiteral("Files of type:"), this);
    FileTypes = new QComboBox(this);
    FileTypes->setObjectName(QStringLiteral("FileTypes"));
    typeLabel->setBuddy(FileTypes);
    // The patterns travel as the item's data, where fill() finds them for the current type.
    for (const FilterLine& line : filterLines(filter))
        FileTypes->addItem(line.label, line.patterns);
    if (FileTypes->count() == 0) FileTypes->addItem(QStringLiteral("All files (*)"), QStringList());

    OpenButton = new QPushButton(QStringLiteral("Open"), this);
    OpenButton->setObjectName(QStringLiteral("OpenButton"));
    OpenButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    auto* grid = new QGridLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(LookIn, 1);
    top->addWidget(UpButton);
    top->addWidget(HomeButton);
    grid->addWidget(lookInLabel, 0, 0);
    grid->addLayout(top, 0, 1, 1, 2);
    grid->addWidget(FileList, 1, 0, 1, 3);
    grid->addWidget(nameLabel, 2, 0);
    grid->addWidget(FileName, 2, 1);
    grid->addWidget(OpenButton, 2, 2);
    grid->addWidget(typeLabel, 3, 0);
    grid->addWidget(FileTypes, 3, 1);
    grid->addWidget(CancelButton, 3, 2);
    grid->setColumnStretch(1, 1);
    resize(qMax(sizeHint().width(), 560), qMax(sizeHint().height(), 400));

    connect(OpenButton, &QPushButton::clicked, this, &OpenFileDialog::Open_Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(UpButton, &QToolButton::clicked, this, &OpenFileDialog::Up_Click);
    connect(HomeButton, &QToolButton::clicked, this, &OpenFileDialog::Home_Click);
    connect(LookIn, &QLineEdit::returnPressed, this, &OpenFileDialog::LookIn_Return);
    // The activated signal also comes when the same type is picked again, so that choice can drop
    // a typed pattern. The pattern must be cleared before fill(), which prefers it to the type.
    connect(FileTypes, qOverload<int>(&QComboBox::activated), this, [this](int) {
        typedPatterns_.clear();
        fill();
    });
    connect(FileList, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { Entry_Activate(index.row()); });
    // setModel() gives the view a new selection model, so this connection has to come after it.
    // Moving to a folder or silent entry leaves the name field as it is.
    connect(FileList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                // A file chosen in the list is the name the dialog takes.
                if (index.isValid() && entries_->At(index.row()).kind == OpenFileEntries::Kind::File)
                    FileName->setText(entries_->At(index.row()).name);
            });
    FileName->setFocus();
}

// The names in the order shown: folders and silent entries first, then files.
QStringList OpenFileDialog::ListedNames() const {
    QStringList names;
    for (int row = 0; row < entries_->rowCount(); ++row)
        names << entries_->At(row).name;
    return names;
}

// The folder, the entries and the "Look in" text change together and only after both checks pass.
// On a failure the dialog stays in its earlier folder.
OpenFileDialog::Listing OpenFileDialog::list(const QString& folder) {
    volume::PathState state;
    const std::optional<QVector<volume::FolderEntry>> entries =
        volume::AskFolder(folder, volume::kVolumeWaitMs, false, false, {}, &state);
    // No value means that no answer came, which is kept apart from an answer saying the path is no
    // folder.
    if (!entries) return Listing::NoAnswer;
    if (!state.IsFolder) return Listing::NoFolder;
    folder_ = folder;
    LookIn->setText(folder);
    entries_->SetListed(*entries);
    fill();
    return Listing::Listed;
}

// A typed pattern outranks the chosen type and stays in force from folder to folder until a type
// is picked.
void OpenFileDialog::fill() {
    entries_->Fill(typedPatterns_.isEmpty() ? FileTypes->currentData().toStringList() : typedPatterns_);
}

// Runs before the dialog is visible, so messages are gathered in untold_ and told by showEvent. If
// the given folder fails, home is tried next.
void OpenFileDialog::Start(const QString& folder) {
    const QString home = QDir::homePath();
    // Home itself is left to the call below, so a home that does not answer is not waited for
    // twice.
    if (!folder.isEmpty() && folder != home) {
        switch (list(folder)) {
        case Listing::Listed:
            return;
        case Listing::NoAnswer:
            untold_ << FolderNotAnswering(QDir::toNativeSeparators(folder));
            break;
        case Listing::NoFolder: // gone since: home, without a word
            break;
        }
    }
    if (list(home) == Listing::NoAnswer) {
        // The dialog stands at home, empty: the user hears why.
        folder_ = home;
        LookIn->setText(home);
        untold_ << FolderNotAnswering(QDir::toNativeSeparators(home));
    }
}

// For moves made while the dialog is open: a failure is told at once, and the result lets take()
// decide whether to clear the typed name.
bool OpenFileDialog::Enter(const QString& folder) {
    switch (list(folder)) {
    case Listing::Listed:
        return true;
    case Listing::NoAnswer:
        say(FolderNotAnswering(QDir::toNativeSeparators(folder)));
        return false;
    case Listing::NoFolder:
        say(QStringLiteral("The folder \"%1\" does not exist.").arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    return false;
}

void OpenFileDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (untold_.isEmpty()) return;
    // Once the dialog shows, so that the box stands over it.
    QTimer::singleShot(0, this, [this] {
        // The list is emptied before the first box opens. A box runs its own event loop, and a
        // second showing meanwhile must not tell the same messages again.
        const QStringList told = std::exchange(untold_, {});
        for (const QString& text : told)
            say(text);
    });
}

// An empty window title makes MsgBox use the program's title.
void OpenFileDialog::say(const QString& text) {
    AppMessage::MsgBox(text, vb::vbExclamation, windowTitle(), this);
}

// In "/music", "a.mp3" becomes "/music/a.mp3". "~/a.mp3" keeps its slash after the home folder,
// because mid(1) drops just the "~"; "~a" is an ordinary relative name.
QString OpenFileDialog::pathOf(const QString& typed) const {
    QString path = typed;
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    else if (!QDir::isAbsolutePath(path))
        path = folder_ + QLatin1Char('/') + path;
    // ".." is left to the file system, which takes it from where a link leads.
    if (path.split(QLatin1Char('/')).contains(QLatin1String(".."))) return path;
    // This also drops a trailing slash. Up_Click needs that, since QFileInfo::path() of "/music/"
    // would give "/music" again instead of its parent.
    return QDir::cleanPath(path);
}

void OpenFileDialog::Open_Click() {
    // Trimmed just for the empty test below, so spaces that belong to a file name are kept.
    const QString typed = FileName->text();
    if (typed.trimmed().isEmpty()) {
        // Nothing typed: a folder chosen in the list is opened.
        const QModelIndex at = FileList->currentIndex();
        if (at.isValid() && entries_->At(at.row()).kind == OpenFileEntries::Kind::Folder)
            Entry_Activate(at.row());
        return;
    }
    if (hasWildcard(typed) && !typed.contains(QLatin1Char('/'))) {
        // A pattern: the list shows what matches it.
        typedPatterns_ = typed.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // Filters the entries already held; the folder is not asked again.
        fill();
        return;
    }
    take(pathOf(typed));
}

void OpenFileDialog::take(const QString& path) {
    // Asked of the mount that answers for it: a share that stopped answering never holds the
    // window, and a file there is not taken for a new name.
    const std::optional<volume::PathState> state = volume::AskPath(path);
    // No answer is not the same as a missing file, so this comes before Exists is looked at.
    if (!state) {
        say(FilesNotAnswering({QDir::toNativeSeparators(path)}, QString()));
        return;
    }
    if (state->IsFolder) {
        // The name is cleared only once the folder is open; after a failure it stays for
        // correction.
        if (Enter(path)) FileName->clear();
        return;
    }
    // Without OFN_FILEMUSTEXIST a path that does not exist is accepted and returned like any
    // other.
    if (!state->Exists && (flags_ & OFN_FILEMUSTEXIST)) {
        say(QStringLiteral("The file \"%1\" does not exist.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    chosen_ = path;
    // Taken from the file, not from folder_: typing "/tmp/a.txt" while "/music" is shown makes
    // "/tmp" the next start. Cancelling leaves the remembered folder alone.
    lastFolder() = QFileInfo(path).path();
    accept();
}

void OpenFileDialog::Up_Click() {
    // The root has no parent, and an empty folder_ means nothing has been listed yet.
    if (folder_.isEmpty() || folder_ == QLatin1String("/")) return;
    Enter(QFileInfo(folder_).path());
}

void OpenFileDialog::Home_Click() {
    Enter(QDir::homePath());
}

void OpenFileDialog::LookIn_Return() {
    const QString typed = LookIn->text().trimmed();
    if (typed.isEmpty()) return;
    // A relative entry starts from the folder shown: "rock" typed in "/music" opens "/music/rock".
    Enter(pathOf(typed));
}

void OpenFileDialog::Entry_Activate(int row) {
    if (row < 0 || row >= entries_->rowCount()) return;
    // A copy, not a reference: opening a folder refills the model and would leave a reference to
    // the old row dangling.
    const OpenFileEntries::Row entry = entries_->At(row);
    // The entry by its name in the folder: "~", "*" or ".." in a name are its own characters.
    const QString path = QDir::cleanPath(folder_ + QLatin1Char('/') + entry.name);
    if (entry.kind == OpenFileEntries::Kind::Folder) {
        Enter(path);
        return;
    }
    // A file, or a link whose share does not answer: taken as a typed name is.
    FileName->setText(entry.name);
    // The path is asked about anew, so a silent entry that answers by now is opened or chosen
    // after all.
    take(path);
}

// Blocks until the dialog closes. An empty string means that nothing was chosen.
QString ShowOpenFileDialog(QWidget* owner, const QString& filter, const QString& title, int flags) {
    OpenFileDialog dialog(owner, filter, title, flags);
    dialog.Start(lastFolder());
    if (dialog.exec() != QDialog::Accepted) return QString();
    return dialog.ChosenFile();
}
