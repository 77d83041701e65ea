// Brings one MediaFiles row back into shape after the Edit Track window saved
// it: eleven text columns are cut at their first NUL character and seven link
// columns are computed again from the row's texts through the lookup rows
// (Format and FormatID are left alone, and no text is trimmed or replaced).
#pragma once

#include "lookuprows.h"

#include <memory>
#include <QStringList>

namespace dao {
class Database;
}

namespace scan {

class RowRenormaliser {
public:
    explicit RowRenormaliser(std::shared_ptr<dao::Database> database = nullptr);

    // The catalogue open at the time of the call.
    void SetDatabase(std::shared_ptr<dao::Database> database) { lookups_.SetDatabase(std::move(database)); }

    // On for a row the user edited: the row's spelling of its Album, Artist, Composer, Genre
    // and Year becomes the catalogue's (LookupRows::SetRespell). Off by default.
    void SetRespell(bool on) {
        respellAll_ = on;
        respellColumns_.clear();
    }
    // Only the spelling of these columns (of the five above) becomes the catalogue's: the ones
    // the user edited. A name left as it was keeps the catalogue's spelling of it.
    void SetRespell(const QStringList& columns) {
        respellAll_ = false;
        respellColumns_ = columns;
    }
    // On: a Null text column stays Null and its link is that of a blank text (a row the scan
    // left without a composer or genre, and an edit kept so). Off by default: a Null is an error.
    void SetNullAsBlank(bool on) { nullAsBlank_ = on; }

    // Reads the row with this ID again, cuts, recomputes and saves it, all in
    // one transaction. Every failure (no such row, a column holding Null, a
    // lookup that fails) reaches the caller as a dao::DaoError, and nothing of
    // this call is then saved: the row stays as the caller saved it.
    void Update_Mp3_To_Database(qint32 iID);

private:
    bool respells(const char* column) const;

    LookupRows lookups_;
    bool respellAll_ = false;
    QStringList respellColumns_;
    bool nullAsBlank_ = false;
};

} // namespace scan
