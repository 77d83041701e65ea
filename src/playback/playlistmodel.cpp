/*
 * Serves the play list to views as a three-column table or as single "title - artist" lines. Each
 * entry is an ID and an index into texts_, which may be kUnread until a text is first asked for;
 * textIndex then reads the rows around it in one go. Methods that change entries_ do so between
 * the matching begin and end calls, so views never keep stale rows.
 */
#include "playlistmodel.h"

PlaylistModel::PlaylistModel(Shape shape, QObject* parent)
    : QAbstractTableModel(parent), shape_(shape), texts_(new PlaylistTexts) {}

int PlaylistModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Count();
}

int PlaylistModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return shape_ == Columns ? 3 : 1;
}

QVariant PlaylistModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    if (!index.isValid() || row >= Count()) return QVariant();
    // Answered before any text is touched, so asking for IDs causes no reading.
    if (role == Qt::UserRole && index.column() == 0) return Id(row);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return QVariant();
    if (shape_ == Lines) return Text(row, 0) + QStringLiteral(" - ") + Text(row, 1);
    return Text(row, index.column());
}

QVariant PlaylistModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || shape_ != Columns)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case 0:
        return QStringLiteral("Title");
    case 1:
        return QStringLiteral("Artist");
    case 2:
        return QStringLiteral("Length");
    default:
        return QVariant();
    }
}

Qt::ItemFlags PlaylistModel::flags(const QModelIndex& index) const {
    // Shown and chosen, never edited in place; no entry has children.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

// The indexes in `entries` must belong to `texts` or be kUnread, as the two are replaced together.
void PlaylistModel::SetEntries(const QExplicitlySharedDataPointer<PlaylistTexts>& texts,
                               std::vector<Entry> entries) {
    beginResetModel();
    texts_ = texts;
    entries_ = std::move(entries);
    entries_.shrink_to_fit();
    endResetModel();
}

void PlaylistModel::Append(qint32 id, QByteArrayView title, QByteArrayView artist, QByteArrayView length) {
    const int row = Count();
    beginInsertRows(QModelIndex(), row, row);
    // The texts only grow: the entries that share them keep their indexes.
    entries_.push_back({texts_->Append(title, artist, length), id});
    endInsertRows();
}

void PlaylistModel::Remove(int row, int count) {
    // Compared by subtraction, since row + count could overflow for a huge count.
    if (row < 0 || count < 1 || count > Count() - row) return;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    entries_.erase(entries_.begin() + row, entries_.begin() + row + count);
    dropTextsIfEmpty();
    endRemoveRows();
}

// `rows` must be ascending, without duplicates and within the list, as `gone` moves on only when
// its row is met. Removing rows 1 and 3 of a, b, c, d, e moves c to 1 and e to 2, and the resize
// leaves a, c, e. One pass and one reset replace a move of the tail and a signal for each row.
void PlaylistModel::RemoveRows(const std::vector<int>& rows) {
    if (rows.empty()) return;
    beginResetModel();
    auto gone = rows.begin();
    size_t kept = size_t(rows.front());
    for (size_t row = kept; row < entries_.size(); ++row) {
        if (gone != rows.end() && size_t(*gone) == row) {
            ++gone;
            continue;
        }
        entries_[kept++] = entries_[row];
    }
    entries_.resize(kept);
    // Copies the entries to a smaller block only when less than about half of it is in use, so
    // small removals stay cheap.
    if (entries_.capacity() / 2 > entries_.size()) entries_.shrink_to_fit();
    // The entries left keep their texts (the unread ones read them later).
    dropTextsIfEmpty();
    endResetModel();
}

void PlaylistModel::dropTextsIfEmpty() {
    if (!entries_.empty()) return;
    entries_ = {};
    // Lets go of this model's hold on the old texts; others sharing them keep theirs.
    texts_ = new PlaylistTexts;
}

void PlaylistModel::Clear() {
    beginResetModel();
    entries_ = {};
    texts_ = new PlaylistTexts;
    endResetModel();
}

qint32 PlaylistModel::Id(int row) const {
    return row >= 0 && row < Count() ? entries_[size_t(row)].id : 0;
}

// Expects a valid row. Fills in entries_ although const, which changes no answer, only when the
// texts are read.
quint32 PlaylistModel::textIndex(int row) const {
    Entry& entry = entries_[size_t(row)];
    if (entry.text != PlaylistTexts::kUnread) return entry.text;
    // A view asks for its rows one after another, and scrolls on from them: the rows of a few
    // screens around are read in one go.
    constexpr int kBefore = 64, kAfter = 448;
    // Row 100 of a long list covers rows 36 to 547; near either end the range is cut to the list.
    const int first = qMax(0, row - kBefore), end = qMin(Count(), row + kAfter);
    std::vector<qint32> unread;
    for (int r = first; r < end; ++r) {
        Entry& e = entries_[size_t(r)];
        // Texts already read for the same ID are taken over first, so Read gets just the IDs still
        // lacking one.
        if (e.text == PlaylistTexts::kUnread) e.text = texts_->IndexOf(e.id);
        if (e.text == PlaylistTexts::kUnread) unread.push_back(e.id);
    }
    if (!unread.empty()) {
        texts_->Read(unread);
        for (int r = first; r < end; ++r) {
            Entry& e = entries_[size_t(r)];
            // An ID that has no index even now stays kUnread and is tried again at the next
            // request.
            if (e.text == PlaylistTexts::kUnread) e.text = texts_->IndexOf(e.id);
        }
    }
    return entry.text;
}

// In row order, duplicates included, and without reading any texts.
QList<qint32> PlaylistModel::Ids() const {
    QList<qint32> ids;
    ids.reserve(qsizetype(entries_.size()));
    for (const Entry& entry : entries_)
        ids.append(entry.id);
    return ids;
}

QString PlaylistModel::Text(int row, int column) const {
    // textIndex does not check its row, so the bounds are kept here.
    if (row < 0 || row >= Count()) return QString();
    const quint32 text = textIndex(row);
    switch (column) {
    case 0:
        return texts_->Title(text);
    case 1:
        return texts_->Artist(text);
    case 2:
        return texts_->Length(text);
    default:
        return QString();
    }
}
