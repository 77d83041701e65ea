// Any reply parses as a query and as a read reply without a crash; counts
// stay within their bounds, no match text keeps a line break, and a reply
// without its closing "." line is never taken for a whole entry or list.
#include "cddbqueryresponse.h"
#include "cddbreadresponse.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString reply =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    cFreeDbQRes query;
    query.ParseQueryResponse(reply);
    for (int i = 0; i <= query.MatchCount() + 1; ++i) {
        const QString line = query.Category(i) + query.DiscID(i) + query.Artist(i) + query.Title(i);
        if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n'))) abort();
    }
    (void)query.ReturnCodeDescription();
    const bool closed = reply.contains(QLatin1Char('.'));
    if (query.ReturnCode() == 211 && query.Complete() && !closed) abort();
    cFreeDbRRes read;
    read.ParseReadResponse(reply);
    if (read.TrackCount() < 0 || read.TrackCount() > cFreeDbRRes::kMaxTracks) abort();
    if (read.ReturnCode() != 210 && read.TrackCount() != 0) abort();
    if (read.Complete() && (read.ReturnCode() != 210 || !closed)) abort();
    for (int i = 0; i <= read.TrackCount() + 1; ++i)
        (void)(read.Title(i) + read.ExtendedInfo(i));
    (void)(read.Comments() + read.PlayOrder() + read.ExtendedDiskInfo() + read.ReturnCodeDescription());
    return 0;
}
