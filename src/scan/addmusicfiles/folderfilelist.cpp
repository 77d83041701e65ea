#include "folderfilelist.h"

#include "filetypes.h"
#include "programfolder.h"
#include "volumeanswers.h"

#include <optional>
#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMimeDatabase>
#include <QPointer>
#include <QStyle>
#include <QTreeWidget>

namespace {

// Stand-in for the system icon numbers: one number per distinct icon name,
// for the life of the process (1 upwards; 0 means no icon).
int iconNumber(const QString& iconName) {
    static QHash<QString, int> numbers;
    auto it = numbers.find(iconName);
    if (it == numbers.end()) it = numbers.insert(iconName, int(numbers.size()) + 1);
    return *it;
}

QIcon emptyFileIcon() {
    const QString folder = ProgramFolder();
    for (const QString& name : {QStringLiteral("/FILE.ICO"), QStringLiteral("/icons/FILE.ICO")}) {
        QIcon icon(folder + name);
        if (!icon.availableSizes().isEmpty()) return icon;
    }
    return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
}

} // namespace

// The fill's surroundings: the hourglass, and the list's sorting and redraw,
// given back when the outermost fill ends (fills can nest through a yield).
class FolderFileList::FillScope {
public:
    FillScope(FolderFileList& owner, QTreeWidget* list) : owner_(owner), list_(list) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (++owner_.depth_ == 1) owner_.savedSorting_ = list->isSortingEnabled();
        list->setSortingEnabled(false);
    }
    ~FillScope() {
        if (list_) {
            list_->setUpdatesEnabled(true);
            if (owner_.depth_ == 1) list_->setSortingEnabled(owner_.savedSorting_);
        }
        --owner_.depth_;
        QApplication::restoreOverrideCursor();
    }
    FillScope(const FillScope&) = delete;
    FillScope& operator=(const FillScope&) = delete;

private:
    FolderFileList& owner_;
    QPointer<QTreeWidget> list_;
};

FolderFileList::FolderFileList() = default;

void FolderFileList::yield() {
    if (yield_)
        yield_();
    else
        QCoreApplication::processEvents();
}

void FolderFileList::FillFileList(QTreeWidget* lvDir, const QString& folderPath, const QStringList& names) {
    if (!lvDir) return;
    const quint64 fill = ++generation_;
    QPointer<QTreeWidget> list(lvDir);
    FillScope scope(*this, lvDir);
    // A newer fill or the list's end stops this one.
    const auto overtaken = [&] { return !list || fill != generation_; };

    lvDir->clear();
    QString folder = folderPath;
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    yield();
    if (overtaken()) return;
    addEmptyFileImage();

    // The folder is asked once, with its files' sizes, through the bounded ask: a share that falls
    // silent shows its files as unreadable ones, and the fill never touches a file itself. A large
    // folder, or one on a slow share, is waited for as long as it answers, the window turning
    // meanwhile; a folder chosen then takes over.
    const volume::WaitTurn turn = [&] {
        QCoreApplication::processEvents();
        return !overtaken();
    };
    const std::optional<QVector<volume::FolderEntry>> listing =
        volume::AskFolder(folderPath, volume::kVolumeWaitMs, false, true, turn);
    if (overtaken()) return;
    QHash<QString, volume::FolderEntry> answers;
    if (listing)
        for (const volume::FolderEntry& entry : *listing)
            answers.insert(entry.Name, entry);

    // The rows go into the list 250 at a time, each run with one insert.
    QList<QTreeWidgetItem*> rows;
    const qsizetype count = names.size();
    for (qsizetype i = 0; i < count; ++i) {
        const auto found = answers.constFind(names.at(i));
        // A file whose share does not answer is shown as one that cannot be read: its type by its
        // name, and no size.
        const bool answered = listing && (found == answers.cend() || found->Answered);
        const bool there = !answered || (found != answers.cend() && found->IsFile);
        QTreeWidgetItem* row = newRow(names.at(i), folder, int(i), 2, there);
        // One that does not answer says so in its size: it is not known to be empty or missing.
        row->setText(1, answered ? SizeText(there ? found->Size : 0) : NoAnswerText());
        rows << row;
        const qsizetype n = i + 1;
        if (n % 250 == 0) {
            lvDir->addTopLevelItems(rows);
            rows.clear();
            // The first rows are shown once; after that the list waits for the end.
            if (n < 255) {
                yield();
                if (overtaken()) return;
            }
            lvDir->setUpdatesEnabled(false);
            yield();
            if (overtaken()) return;
        }
    }
    if (!rows.isEmpty()) lvDir->addTopLevelItems(rows);
}

QTreeWidgetItem* FolderFileList::AddFileListItem(const QString& fileName, const QString& folder,
                                                 QTreeWidget* list, int typeColumn, bool there) {
    QTreeWidgetItem* row = newRow(fileName, folder, list->topLevelItemCount(), typeColumn, there);
    list->addTopLevelItem(row);
    return row;
}

QTreeWidgetItem* FolderFileList::newRow(const QString& fileName, const QString& folder, int place,
                                        int typeColumn, bool there) {
    auto* row = new QTreeWidgetItem();
    row->setText(0, fileName);
    row->setData(0, KeyRole, QLatin1Char('@') + QString::number(place));
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(0, Qt::Unchecked);
    const QString typeName = SetListItemShellIcon(row, folder + fileName, there);
    if (typeColumn >= 0) row->setText(typeColumn, typeName);
    return row;
}

QString FolderFileList::SetListItemShellIcon(QTreeWidgetItem* row, const QString& fullPath, bool there) {
    QString key = QStringLiteral("EMPTY_FILE");
    ShellFileInfo info;
    const bool known = GetShellFileInfo(fullPath, there, info);
    if (known && info.iconIndex > 0) {
        const QString own = QLatin1Char('K') + QString::number(info.iconIndex);
        if (IconKeyMissing(info.iconIndex)) ImgSmall.push_back({own, info.icon});
        key = own;
    }
    row->setIcon(0, image(key));
    row->setData(0, IconKeyRole, key);
    return known ? info.typeName.trimmed() : QString();
}

bool FolderFileList::GetShellFileInfo(const QString& fullPath, bool there, ShellFileInfo& info) {
    info = ShellFileInfo();
    if (!there) return false;
    // By name only, as the list shows many files and a share may not answer: no file is asked for
    // its type.
    static const QMimeDatabase mimes;
    const QMimeType type = mimes.mimeTypeForFile(fullPath, QMimeDatabase::MatchExtension);
    info.typeName = shell::FileTypeName(QFileInfo(fullPath).suffix());
    if (type.isDefault()) return true; // a type without an icon of its own
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull()) {
        static const QFileIconProvider provider;
        icon = provider.icon(QFileIconProvider::File);
    }
    if (icon.isNull()) return true;
    info.icon = icon;
    info.iconIndex = iconNumber(type.iconName());
    return true;
}

bool FolderFileList::IconKeyMissing(int iconIndex) const {
    const QString key = QLatin1Char('K') + QString::number(iconIndex);
    for (const Image& i : ImgSmall)
        if (i.key == key) return false;
    return true;
}

qint64 FolderFileList::Kilobytes(qint64 bytes) {
    if (bytes > 0 && bytes < 1024) return 1;
    if (bytes <= 0) return 0;
    const qint64 whole = bytes / 1024;
    const qint64 rest = bytes % 1024;
    if (rest > 512 || (rest == 512 && (whole & 1))) return whole + 1;
    return whole;
}

QString FolderFileList::NoAnswerText() {
    return QStringLiteral("No answer");
}

QString FolderFileList::SizeText(qint64 bytes) {
    QLocale locale = QLocale::system();
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(Kilobytes(bytes)) + QStringLiteral(" KB");
}

QStringList FolderFileList::ImageKeys() const {
    QStringList keys;
    for (const Image& i : ImgSmall)
        keys << i.key;
    return keys;
}

void FolderFileList::addEmptyFileImage() {
    // Later fills find the key there and leave it.
    if (!ImgSmall.empty() && ImgSmall.front().key == QLatin1String("EMPTY_FILE")) return;
    ImgSmall.insert(ImgSmall.begin(), {QStringLiteral("EMPTY_FILE"), emptyFileIcon()});
}

QIcon FolderFileList::image(const QString& key) const {
    for (const Image& i : ImgSmall)
        if (i.key == key) return i.icon;
    return ImgSmall.empty() ? QIcon() : ImgSmall.front().icon;
}
