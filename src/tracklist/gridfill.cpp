/*
 * Copies records into grid rows. Prepare notes the fields and which of them are ratings or dates,
 * AddRow appends a row for the current record, and the two fill loops move the recordset along.
 * Column 1 holds the tick icon, so field j goes to column j + 2. A row is normally handed over as
 * one batch of UTF-8 cells; a row that must survive unreadable fields is set cell by cell. Date
 * texts are cached, as formatting them for every row would repeat work.
 */
#include "gridfill.h"

#include "dao/daoconstants.h"
#include "dao/field.h"
#include "dao/recordset.h"
#include "datetexts.h"
#include "grid/rozadgridcontrol.h"
#include "tickicons.h"

#include <cstring>
#include <stdexcept>

// Must run before rows are added from another recordset: the pointers kept here belong to rs,
// which has to outlive their use.
void GridFill::Prepare(dao::Recordset& rs) {
    rs_ = &rs;
    fields_.clear();
    rating_.clear();
    date_.clear();
    dao::Fields& fields = rs.Fields();
    for (int j = 0; j < fields.Count(); ++j) {
        fields_.push_back(&fields.Item(j));
        rating_.push_back(fields.Item(j).Name() == QLatin1String("Rating"));
        date_.push_back(fields.Item(j).Type() == dao::dbDate);
    }
}

QString GridFill::CellText(const QVariant& value, const QString& dateFormat) {
    if (value.isNull()) return QStringLiteral(" ");
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return DateValueText(value, dateFormat);
    QString text = value.toString();
    // "One\r\nTwo" shows as "One"; a line feed without a carriage return before it does not cut
    // the text.
    const qsizetype cr = text.indexOf(QChar(13));
    if (cr >= 0) text.truncate(cr);
    return text;
}

namespace {

// What a cell shows of a field's text (null for Null): one blank for Null, else the text up to
// its first carriage return.
RozadGridControl::Utf8Cell shownText(const char* data, qsizetype size) {
    if (!data) return {" ", 1};
    RozadGridControl::Utf8Cell cell{data, size};
    if (const void* cr = std::memchr(data, '\r', size_t(size)))
        cell.size = static_cast<const char*>(cr) - data;
    return cell;
}

} // namespace

void GridFill::setRating(int row, size_t j) {
    const int col = int(j) + 2;
    // A Null rating reads as 0 stars.
    const int stars = fields_[j]->Value().toInt();
    grid_.setCellText(row, col, QString());
    grid_.setCellIcon(row, col, TranslateRating(stars));
    grid_.setCellItemData(row, col, stars);
}

// With `stored` the bytes come from the row's batch, without it from the field itself. The cell
// returned for a date points into lastDates_[j] and holds until that column's next date. One entry
// per column is what lets addRowTexts collect several date cells before the grid takes them.
RozadGridControl::Utf8Cell GridFill::dateText(size_t j, const dao::Recordset::Utf8Text* stored) {
    if (lastDates_.size() < fields_.size()) lastDates_.resize(fields_.size());
    const char* data = stored ? stored->data : nullptr;
    qsizetype size = stored ? stored->size : 0;
    if (!stored && !fields_[j]->Utf8(&data, &size)) data = nullptr;
    if (!data) return {" ", 1}; // Null
    // Neighbouring rows mostly share their dates.
    LastDate& last = lastDates_[j];
    if (last.size == size && std::memcmp(last.stored, data, size_t(size)) == 0)
        return {last.shown.constData(), last.shown.size()};
    QDate date;
    QTime time;
    if (dao::Recordset::ReadStoredDate(data, size, date, time)) {
        // The list shows the day alone: each day's text is made once.
        if (dayTexts_.empty()) dayTexts_.resize(kDaySlots);
        const qint64 day = date.toJulianDay();
        // Days that are a multiple of kDaySlots apart share a slot, so the slot's day is checked
        // too and a newer day replaces the older one.
        DayText& slot = dayTexts_[size_t(day) % kDaySlots];
        if (slot.shown.isNull() || slot.day != day) {
            slot.day = day;
            slot.shown = CellText(date, dateFormat_).toUtf8();
        }
        last.shown = slot.shown;
    } else {
        // A text the field reads otherwise (or a date already in another form).
        const QByteArray key = QByteArray::fromRawData(data, size);
        auto at = otherTexts_.constFind(key);
        if (at == otherTexts_.constEnd()) {
            // Keeps the cache bounded when a column holds many different texts.
            if (otherTexts_.size() >= 4096) otherTexts_.clear();
            // The key is copied here, since the one used for the search only borrows the record's
            // bytes.
            at = otherTexts_.insert(QByteArray(data, size), CellText(fields_[j]->Value(), dateFormat_).toUtf8());
        }
        last.shown = *at;
    }
    // A text too long for the buffer is marked -1, a size that matches no later value, so the next
    // row looks its text up anew.
    last.size = size <= qsizetype(sizeof last.stored) ? int(size) : -1;
    if (last.size >= 0) std::memcpy(last.stored, data, size_t(size));
    return {last.shown.constData(), last.shown.size()};
}

void GridFill::addRowTexts(int row) {
    rs_->RecordUtf8(texts_, true); // dates as stored: shown by dateText
    cells_.resize(fields_.size());
    for (size_t j = 0; j < fields_.size(); ++j)
        cells_[j] = rating_[j] ? RozadGridControl::Utf8Cell{}
                    : date_[j] ? dateText(j, &texts_[j])
                               : shownText(texts_[j].data, texts_[j].size);
    grid_.setCellIcon(row, 1, TickIcons::Uncheck);
    grid_.setRowTextUtf8(row, 2, cells_.data(), int(cells_.size()));
    // The batch gave the rating columns empty cells; their icons and star counts are set here.
    for (size_t j = 0; j < fields_.size(); ++j)
        if (rating_[j]) setRating(row, j);
}

// With skipErrors a field that fails leaves just its own cell empty. Without it the exception
// reaches the caller, and the row already appended stays in the grid.
int GridFill::AddRow(bool skipErrors) {
    grid_.AddRow();
    const int row = grid_.Rows();
    if (!skipErrors && rs_) {
        addRowTexts(row);
        return row;
    }
    auto cell = [&](auto&& set) {
        if (!skipErrors) {
            set();
            return;
        }
        try {
            set();
        } catch (const std::exception&) {
            // The cell stays empty.
        }
    };
    cell([&] { grid_.setCellIcon(row, 1, TickIcons::Uncheck); });
    for (size_t j = 0; j < fields_.size(); ++j) {
        cell([&] {
            if (rating_[j]) {
                setRating(row, j);
                return;
            }
            if (date_[j]) {
                const RozadGridControl::Utf8Cell shown = dateText(j);
                grid_.setCellTextUtf8(row, int(j) + 2, shown.data, shown.size);
                return;
            }
            // The text as CellText gives it, straight from the record's bytes.
            const char* text = nullptr;
            qsizetype size = 0;
            const RozadGridControl::Utf8Cell shown =
                fields_[j]->Utf8(&text, &size) ? shownText(text, size) : shownText(nullptr, 0);
            grid_.setCellTextUtf8(row, int(j) + 2, shown.data, shown.size);
        });
    }
    return row;
}

int GridFill::FillForward(dao::Recordset& rs, const std::function<void(int)>& every) {
    Prepare(rs);
    int r = 0;
    try {
        const int at = rs.AbsolutePosition();
        // Announces the final row count: with 10 rows in the grid and the recordset at position 50
        // of 200, that is 10 + 200 - 50 = 160. A negative position gives no count to announce.
        if (at >= 0) grid_.ExpectRows(grid_.Rows() + rs.RecordCount() - at);
        while (!rs.Eof()) {
            // Only the first row tolerates unreadable fields; in a later row such an error ends
            // the fill.
            AddRow(r == 0);
            ++r;
            if (r % kYieldEvery == 0 && every) every(r);
            rs.MoveNext();
        }
    } catch (const std::exception&) {
        // The list keeps the rows loaded so far.
    }
    return r;
}

// Starts at the current record, so the caller positions rs first. Rows are appended in reading
// order: from position 9 with count 3 the grid gets records 9, 8 and 7.
int GridFill::FillBackward(dao::Recordset& rs, int count) {
    Prepare(rs);
    int r = 0;
    try {
        while (r < count && !rs.Bof()) {
            AddRow(r == 0);
            ++r;
            rs.MovePrevious();
        }
    } catch (const std::exception&) {
    }
    return r;
}
