// eCombobox's list rules, without widgets: the item limit and the search the
// auto-complete uses (letter case ignored, first match wins).
#pragma once

#include <QString>
#include <QStringList>

class ComboCompletion {
public:
    // A box holds at most this many items.
    static constexpr int MaxItems = 32767;

    // True while one more item may be added to a box holding count items.
    static bool CanAdd(int count) { return count <= MaxItems - 1; }

    // Index of the first item equal to text (exact) or beginning with it,
    // letter case ignored; -1 for none. An empty text matches every item
    // when not exact.
    static int FindStringInList(const QStringList& items, const QString& text, bool exact);

    struct Result {
        int Index = -1;   // item selected by the completion, -1 for none
        QString Text;     // what the edit field shows afterwards
        int SelStart = 0; // the completed tail is selected
        int SelLength = 0;
        bool Completed = false;
    };
    // Completing typed text: the rest of the first item that begins with it follows the typed
    // letters (kept as typed, whatever their case, while the user types on) in the edit field,
    // selected; accepting the completion gives the item's own spelling (eCombobox). A text of
    // spaces only is never completed.
    static Result Complete(const QStringList& items, const QString& typed);
};
