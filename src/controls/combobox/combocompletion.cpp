#include "combobox/combocompletion.h"

int ComboCompletion::FindStringInList(const QStringList& items, const QString& text, bool exact) {
    for (int i = 0; i < items.size(); ++i) {
        const QString& item = items[i];
        if (exact ? item.compare(text, Qt::CaseInsensitive) == 0 : item.startsWith(text, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

ComboCompletion::Result ComboCompletion::Complete(const QStringList& items, const QString& typed) {
    Result r;
    r.Text = typed;
    r.SelStart = int(typed.size());
    r.Index = FindStringInList(items, typed, false);
    if (r.Index < 0 || typed.trimmed().isEmpty()) return r;
    const QString& found = items[r.Index];
    if (found.left(typed.size()).compare(typed, Qt::CaseInsensitive) != 0) return r;
    // The letters typed stay as typed (a name respelled in other letter case is the user's
    // spelling); only the rest of the item is added.
    r.Text = typed + found.mid(typed.size());
    r.SelStart = int(typed.size());
    r.SelLength = int(found.size() - typed.size());
    r.Completed = true;
    return r;
}
