#include "contentdecoding.h"

#include <zlib.h>

#include <QList>

namespace net {

namespace {

// Decoded output is made in pieces of this size, so the limit is checked
// before much more than it is produced.
constexpr qsizetype kPiece = 64 * 1024;

} // namespace

struct ContentDecoder::Stream {
    z_stream z{};
    bool open = false;
    ~Stream() {
        if (open) inflateEnd(&z);
    }
};

ContentDecoder::Kind ContentDecoder::kindOf(const QByteArray& encoding) {
    // A list of codings applied in turn; "identity" adds none. One real coding is read.
    QList<QByteArray> codings;
    for (const QByteArray& part : encoding.split(',')) {
        const QByteArray coding = part.trimmed().toLower();
        if (!coding.isEmpty() && coding != "identity") codings << coding;
    }
    if (codings.isEmpty()) return Kind::Identity;
    if (codings.size() > 1) return Kind::Unknown;
    if (codings.first() == "gzip" || codings.first() == "x-gzip") return Kind::Gzip;
    if (codings.first() == "deflate") return Kind::Deflate;
    return Kind::Unknown;
}

bool ContentDecoder::Readable(const QByteArray& encoding) {
    return kindOf(encoding) != Kind::Unknown;
}

ContentDecoder::ContentDecoder(const QByteArray& encoding, qint64 limit)
    : kind_(kindOf(encoding)), limit_(limit) {
    if (kind_ == Kind::Unknown) status_ = Unreadable;
    if (kind_ == Kind::Gzip) {
        stream_ = std::make_unique<Stream>();
        if (inflateInit2(&stream_->z, 15 + 16) != Z_OK) status_ = Unreadable;
        stream_->open = status_ == Ok;
    }
}

ContentDecoder::~ContentDecoder() = default;

ContentDecoder::Status ContentDecoder::Feed(const QByteArray& bytes, QByteArray* out) {
    if (status_ != Ok || bytes.isEmpty()) return status_;
    if (kind_ == Kind::Identity) {
        decoded_ += bytes.size();
        if (decoded_ > limit_) return status_ = TooLarge;
        out->append(bytes);
        return status_;
    }
    if (kind_ == Kind::Deflate && !stream_) {
        // "deflate" is meant to be zlib-wrapped, but servers send the bare
        // stream too: the first two bytes tell which.
        head_ += bytes;
        if (head_.size() < 2) return status_;
        const auto b0 = static_cast<unsigned char>(head_[0]);
        const auto b1 = static_cast<unsigned char>(head_[1]);
        const bool wrapped = (b0 & 0x0F) == 8 && (b0 >> 4) <= 7 && (b0 * 256 + b1) % 31 == 0;
        stream_ = std::make_unique<Stream>();
        if (inflateInit2(&stream_->z, wrapped ? 15 : -15) != Z_OK) return status_ = Unreadable;
        stream_->open = true;
        const QByteArray first = head_;
        head_.clear();
        return status_ = inflate(first.constData(), first.size(), out);
    }
    return status_ = inflate(bytes.constData(), bytes.size(), out);
}

ContentDecoder::Status ContentDecoder::inflate(const char* data, qsizetype size, QByteArray* out) {
    z_stream& z = stream_->z;
    // zlib counts in 32 bits: a large chunk goes in by parts.
    while (size > 0) {
        // What follows the end is not read.
        if (trailing_ || (streamEnded_ && kind_ == Kind::Deflate)) return Ok;
        if (streamEnded_) {
            // Another gzip member follows, as concatenated files give.
            if (inflateReset(&z) != Z_OK) return Unreadable;
            streamEnded_ = false;
            memberBegun_ = true;
        }
        const uInt part = uInt(qMin<qsizetype>(size, 1 << 30));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        z.avail_in = part;
        for (;;) {
            const qsizetype before = out->size();
            out->resize(before + kPiece);
            z.next_out = reinterpret_cast<Bytef*>(out->data() + before);
            z.avail_out = uInt(kPiece);
            const int rc = ::inflate(&z, Z_NO_FLUSH);
            const qsizetype produced = kPiece - qsizetype(z.avail_out);
            out->resize(before + produced);
            decoded_ += produced;
            if (decoded_ > limit_) {
                out->chop(decoded_ - limit_); // nothing past the limit is handed on
                return TooLarge;
            }
            if (rc == Z_STREAM_END) {
                streamEnded_ = true;
                break;
            }
            if (rc == Z_BUF_ERROR && z.avail_in == 0) break; // all taken: more input is needed
            if (rc == Z_DATA_ERROR && inTrailer()) {
                // Bytes after the last member that begin no member (padding):
                // gzip itself ignores them.
                trailing_ = true;
                return Ok;
            }
            if (rc != Z_OK) return Unreadable;
            // A full output piece may leave more output pending inside zlib.
            if (z.avail_in == 0 && z.avail_out != 0) break;
        }
        const qsizetype used = qsizetype(part) - qsizetype(z.avail_in);
        data += used;
        size -= used;
        if (streamEnded_ && kind_ == Kind::Deflate) return Ok;
    }
    return Ok;
}

bool ContentDecoder::inTrailer() const {
    // A gzip header is ten bytes at least: a later member failing within them never began.
    return kind_ == Kind::Gzip && memberBegun_ && stream_->z.total_in <= 10;
}

ContentDecoder::Status ContentDecoder::Finish() {
    if (status_ != Ok) return status_;
    switch (kind_) {
    case Kind::Identity:
        return Ok;
    case Kind::Deflate:
        // An empty body decodes to nothing; anything else must end its stream.
        if (!stream_) return head_.isEmpty() ? Ok : (status_ = Unreadable);
        return streamEnded_ ? Ok : (status_ = Unreadable);
    case Kind::Gzip:
        if (streamEnded_ || trailing_ || inTrailer()) return Ok;
        if (stream_ && stream_->z.total_in == 0) return Ok; // an empty body
        return status_ = Unreadable;
    case Kind::Unknown:
        break;
    }
    return status_ = Unreadable;
}

} // namespace net
