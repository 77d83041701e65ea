// The body of an HTTP reply as its Content-Encoding sent it (identity, gzip or
// deflate), decoded piece by piece as it arrives, and never past a limit: a
// small compressed reply can inflate to gigabytes, so decoding stops as soon
// as the decoded bytes pass the limit, before more is produced.
//
// Qt Core and zlib only, so that it can be fuzzed alone.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <memory>

namespace net {

class ContentDecoder {
public:
    enum Status {
        Ok,
        TooLarge,   // the decoded bytes passed the limit
        Unreadable, // not in the encoding named, or an encoding this program does not read
    };

    // `encoding` is the Content-Encoding header as sent ("" or "identity" for
    // none); `limit` the most decoded bytes taken.
    ContentDecoder(const QByteArray& encoding, qint64 limit);
    ~ContentDecoder();
    ContentDecoder(const ContentDecoder&) = delete;
    ContentDecoder& operator=(const ContentDecoder&) = delete;

    // True for an encoding that is read (identity, gzip, x-gzip, deflate).
    static bool Readable(const QByteArray& encoding);

    // Decodes the next bytes of the body, appending what they decode to in
    // `out`. After anything but Ok the decoder takes nothing more.
    Status Feed(const QByteArray& bytes, QByteArray* out);
    // The body ended: Unreadable when a compressed stream stopped halfway.
    Status Finish();

    qint64 Decoded() const { return decoded_; }

private:
    enum class Kind { Identity, Gzip, Deflate, Unknown };
    static Kind kindOf(const QByteArray& encoding);
    Status inflate(const char* data, qsizetype size, QByteArray* out);
    bool inTrailer() const;

    struct Stream;
    Kind kind_;
    qint64 limit_;
    qint64 decoded_ = 0;
    Status status_ = Ok;
    std::unique_ptr<Stream> stream_;
    QByteArray head_;          // deflate: the first bytes, until the wrapping is known
    bool streamEnded_ = false; // the (last) compressed stream reached its end
    bool memberBegun_ = false; // gzip: bytes of a further member were read
    bool trailing_ = false;    // gzip: what follows the members is not read
};

} // namespace net
