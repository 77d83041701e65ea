// Brings one MediaFiles row back into shape after the Edit Track window saved
// it: eleven text columns are cut at their first NUL character and seven link
// columns are computed again from the row's texts through the lookup rows
// (Format and FormatID are left alone, and no text is trimmed or replaced).
#pragma once

#include "lookuprows.h"

#include <memory>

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
    void SetRespell(bool on) { lookups_.SetRespell(on); }

    // Reads the row with this ID again, cuts, recomputes and saves it, all in
    // one transaction. Every failure (no such row, a column holding Null, a
    // lookup that fails) reaches the caller as a dao::DaoError, and nothing of
    // this call is then saved: the row stays as the caller saved it.
    void Update_Mp3_To_Database(qint32 iID);

private:
    LookupRows lookups_;
};

} // namespace scan
