/*
 * Keeps fields in order and beside them a hash from name to position, so that a name is found
 * without a scan. add and clear change both together, since a stale position would lead to the
 * wrong field. For a table definition, Append hands the column to owner_ when the table is already
 * appended and otherwise collects it.
 */
#include "dao/fields.h"

#include "dao/daoerror.h"
#include "dao/tabledef.h"

namespace dao {

// Names that compare equal must hash equal, or a lookup would miss them: "Id" and "ID" both hash
// as "id".
size_t qHash(const Fields::NameKey& key, size_t seed) {
    const QString& name = key.name;
    for (QChar c : name)
        if (c.isSurrogate()) return qHash(name.toCaseFolded(), seed); // rare: fold whole letters
    size_t h = seed;
    for (QChar c : name) {
        // Column names are nearly always ASCII: folded without the Unicode tables, to the same value.
        const char16_t u = c.unicode();
        h = h * 31 + (u < 0x80 ? (u >= 'A' && u <= 'Z' ? u + 32 : u) : c.toCaseFolded().unicode());
    }
    return h;
}

int Fields::indexOf(const QString& name) const {
    return byName_.value(NameKey{name}, -1);
}

Field& Fields::Item(int index) {
    if (index < 0 || index >= Count()) throw DaoError::itemNotFound();
    return items_[index];
}

Field& Fields::Item(const QString& name) {
    const int i = indexOf(name);
    if (i < 0) throw DaoError::itemNotFound();
    return items_[i];
}

const Field& Fields::Item(int index) const {
    if (index < 0 || index >= Count()) throw DaoError::itemNotFound();
    return items_[index];
}

const Field& Fields::Item(const QString& name) const {
    const int i = indexOf(name);
    if (i < 0) throw DaoError::itemNotFound();
    return items_[i];
}

void Fields::clear() {
    items_.clear();
    byName_.clear();
}

void Fields::add(const Field& field) {
    const NameKey key{field.Name()};
    // Count() is read before push_back, so it is the index the field is about to get.
    if (!byName_.contains(key)) byName_.insert(key, Count()); // the first of two equal names wins
    items_.push_back(field);
}

void Fields::Append(const Field& field) {
    if (!owner_) throw DaoError(3219, QStringLiteral("Invalid operation."));
    if (field.Name().trimmed().isEmpty())
        throw DaoError(3264, QStringLiteral("No field defined--cannot append TableDef or Index."));
    if (Contains(field.Name()))
        throw DaoError(
            3367,
            QStringLiteral("Cannot append. An object with that name already exists in the collection."));
    if (owner_->IsAppended()) {
        owner_->appendColumn(field);
        return;
    }
    Field f = field;
    // The ordinal is the 0-based place in the list, set on a copy because the argument is const.
    f.ordinal_ = Count();
    add(f);
}

void Fields::Refresh() {
    if (owner_ && owner_->IsAppended()) {
        owner_->loaded_ = false;
        owner_->load();
    }
}

} // namespace dao
