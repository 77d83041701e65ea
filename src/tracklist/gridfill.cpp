#include "gridfill.h"

#include "dao/daoconstants.h"
#include "dao/field.h"
#include "dao/recordset.h"
#include "datetexts.h"
#include "grid/rozadgridcontrol.h"
#include "tickicons.h"

#include <cstring>
#include <stdexcept>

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
    const int stars = fields_[j]->Value().toInt();
    grid_.setCellText(row, col, QString());
    grid_.setCellIcon(row, col, TranslateRating(stars));
    grid_.setCellItemData(row, col, stars);
}

RozadGridControl::Utf8Cell GridFill::dateText(size_t j, const dao::Recordset::Utf8Text* stored) {
    if (dateCells_.size() < fields_.size()) {
        dateCells_.resize(fields_.size());
        dateKeys_.resize(fields_.size());
    }
    const char* data = stored ? stored->data : nullptr;
    qsizetype size = stored ? stored->size : 0;
    if (!stored && !fields_[j]->Utf8(&data, &size)) data = nullptr;
    if (!data) return {" ", 1}; // Null
    // Neighbouring rows mostly share their dates.
    const QByteArray& last = dateKeys_[j];
    if (dateCells_[j].isNull() || last.size() != size ||
        std::memcmp(last.constData(), data, size_t(size)) != 0) {
        const QByteArray key = QByteArray::fromRawData(data, size);
        auto at = dateTexts_.constFind(key);
        if (at == dateTexts_.constEnd()) {
            if (dateTexts_.size() >= 4096) dateTexts_.clear();
            at = dateTexts_.insert(QByteArray(data, size),
                                   CellText(fields_[j]->Value(), dateFormat_).toUtf8());
        }
        dateKeys_[j] = at.key();
        dateCells_[j] = *at;
    }
    return {dateCells_[j].constData(), dateCells_[j].size()};
}

void GridFill::addRowTexts(int row) {
    rs_->RecordUtf8(texts_);
    cells_.resize(fields_.size());
    for (size_t j = 0; j < fields_.size(); ++j)
        cells_[j] = rating_[j] ? RozadGridControl::Utf8Cell{}
                    : date_[j] ? dateText(j, &texts_[j]) // the engine's ISO text in the date format
                               : shownText(texts_[j].data, texts_[j].size);
    grid_.setCellIcon(row, 1, TickIcons::Uncheck);
    grid_.setRowTextUtf8(row, 2, cells_.data(), int(cells_.size()));
    for (size_t j = 0; j < fields_.size(); ++j)
        if (rating_[j]) setRating(row, j);
}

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
        if (at >= 0) grid_.ExpectRows(grid_.Rows() + rs.RecordCount() - at);
        while (!rs.Eof()) {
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
