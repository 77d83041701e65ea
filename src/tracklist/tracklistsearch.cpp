// The quick search: the field chooser, the search text with its history, and
// the history file the host keeps.
#include "tracklistpane.h"

#include "combobox/ecombobox.h"
#include "fieldtable.h"
#include "runguard.h"
#include "searchhistory.h"
#include "tracklisthost.h"
#include "tracklistquery.h"

#include <QComboBox>

void TrackListPane::QuickSearch_Click() {
    RunGuard searching(QuickSearchBusy_);
    if (!searching) return;
    try {
        const QString column = Combo2->text();
        const QString text = Combo3->text();
        const bool date = GetSortTypeField(column) == FieldSort::Date;
        QString display;
        if (const auto clause = TrackListQuery::QuickSearchClause(
                column, text, date ? host_.DateFormat() : QString(), &display)) {
            QString where = *clause;
            UpdateRecords_RozadGrid(where, display);
        }
        if (SearchHistory::IsRecorded(text)) {
            QStringList entries;
            for (int i = 0; i < Combo6->count(); ++i)
                entries.append(Combo6->itemText(i));
            entries = SearchHistory::Record(entries, text);
            Combo6->clear();
            Combo6->addItems(entries);
            Combo3->Clear();
            for (const QString& entry : entries)
                Combo3->AddItem(entry);
            // The click this raises finds the search busy and does nothing.
            Combo3->setListIndex(0);
            Combo3->setText(entries.value(0));
        }
    } catch (const std::exception&) {
        // Runs past errors: the search ends here.
    }
}

void TrackListPane::LoadSearchHistory() {
    Combo3->Clear();
    Combo6->clear();
    QStringList lines;
    if (!host_.ReadSearchHistory(&lines)) return;
    for (const QString& entry : SearchHistory::FromLines(lines)) {
        Combo3->AddItem(entry);
        Combo6->addItem(entry);
    }
}

void TrackListPane::SaveSearchHistory() {
    QStringList entries;
    for (int i = 0; i < Combo6->count(); ++i)
        entries.append(Combo6->itemText(i));
    host_.WriteSearchHistory(entries);
}
