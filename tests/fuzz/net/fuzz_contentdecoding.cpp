// Any body in any of the encodings decodes without a crash; the decoded bytes
// never pass the limit; and the body cut in two pieces anywhere decodes to the
// same bytes and the same status as in one piece.
#include "contentdecoding.h"

#include <cstdint>
#include <cstdlib>

using net::ContentDecoder;

namespace {

ContentDecoder::Status decode(const QByteArray& encoding, qint64 limit, const QByteArray& body, qsizetype cut,
                              QByteArray* out) {
    ContentDecoder decoder(encoding, limit);
    ContentDecoder::Status status = decoder.Feed(body.left(cut), out);
    if (status == ContentDecoder::Ok) status = decoder.Feed(body.mid(cut), out);
    if (status == ContentDecoder::Ok) status = decoder.Finish();
    if (out->size() > limit || decoder.Decoded() < out->size()) abort();
    return status;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static const char* const encodings[] = {"gzip", "deflate", "x-gzip", "identity", "", "br", "gzip, gzip"};
    const QByteArray encoding = encodings[data[0] % 7];
    const qint64 limit = qint64(data[1]) * 4096 + 1;
    const QByteArray body(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));

    QByteArray whole;
    const ContentDecoder::Status once = decode(encoding, limit, body, body.size(), &whole);
    QByteArray pieces;
    const ContentDecoder::Status twice = decode(encoding, limit, body, body.size() / 3, &pieces);
    if (once != twice) abort();
    if (once != ContentDecoder::TooLarge && whole != pieces) abort();
    if (!ContentDecoder::Readable(encoding) && once != ContentDecoder::Unreadable) abort();
    return 0;
}
