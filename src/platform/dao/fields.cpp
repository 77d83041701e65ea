#include "dao/fields.h"

#include "dao/daoerror.h"
#include "dao/tabledef.h"

namespace dao {

int Fields::indexOf(const QString& name) const {
    // Callers mostly spell a name as the column does: that costs no case folding.
    const auto exact = bySpelling_.constFind(name);
    if (exact != bySpelling_.constEnd()) return *exact;
    return byName_.value(name.toCaseFolded(), -1);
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
    bySpelling_.clear();
}

void Fields::add(const Field& field) {
    const QString key = field.Name().toCaseFolded();
    if (!byName_.contains(key)) {
        byName_.insert(key, Count()); // the first of two equal names wins
        bySpelling_.insert(field.Name(), Count());
    }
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
