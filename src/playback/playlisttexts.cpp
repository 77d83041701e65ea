/*
 * Each entry adds three texts to one byte buffer and three end offsets to a list, from which a
 * text is cut out again; Read does this by track ID and remembers the index.
 */
#include "playlisttexts.h"

quint32 PlaylistTexts::Append(QByteArrayView title, QByteArrayView artist, QByteArrayView length) {
    // The offsets begin with a single 0, so after two entries there are 7 and the next index is (7
    // - 1) / 3 = 2.
    const quint32 entry = quint32((starts_.size() - 1) / 3);
    for (const QByteArrayView text : {title, artist, length}) {
        utf8_.append(text);
        starts_.push_back(quint32(utf8_.size()));
    }
    return entry;
}

void PlaylistTexts::Reserve(qsizetype entries, qsizetype bytes) {
    starts_.reserve(size_t(entries) * 3 + 1);
    utf8_.reserve(bytes);
}

QString PlaylistTexts::text(quint32 entry, int field) const {
    const size_t at = size_t(entry) * 3 + size_t(field);
    if (at + 1 >= starts_.size()) return QString();
    return QString::fromUtf8(utf8_.constData() + starts_[at], qsizetype(starts_[at + 1] - starts_[at]));
}

void PlaylistTexts::Squeeze() {
    starts_.shrink_to_fit();
    utf8_.squeeze();
}

quint32 PlaylistTexts::IndexOf(qint32 id) const {
    const auto at = read_.find(id);
    return at == read_.end() ? kUnread : at->second;
}

void PlaylistTexts::Read(const std::vector<qint32>& ids) {
    if (source_)
        source_(ids, [this](qint32 id, QByteArrayView title, QByteArrayView artist, QByteArrayView length) {
            read_.emplace(id, Append(title, artist, length));
        });
    // IDs still without an index share one empty entry, made when first needed; with no source,
    // that includes every ID not read before.
    for (const qint32 id : ids) {
        if (read_.count(id)) continue;
        if (none_ == kUnread) none_ = Append({}, {}, {});
        read_.emplace(id, none_);
    }
}
