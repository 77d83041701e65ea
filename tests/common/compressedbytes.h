// Bytes compressed as web servers send them (gzip, zlib-wrapped and bare
// deflate), and replies that inflate far past a download's cap, built at test
// time with zlib.
#pragma once

#include <QByteArray>
#include <zlib.h>

// `plain` compressed at the best ratio: windowBits 31 for a gzip member, 15
// for a zlib-wrapped deflate stream, -15 for a bare one.
inline QByteArray Compressed(const QByteArray& plain, int windowBits) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out(int(deflateBound(&z, uLong(plain.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
    z.avail_in = uInt(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : QByteArray();
}

// A gzip body that inflates to `members` times 4 MiB of zeros, about a
// thousand times its size (concatenated members, as gzip itself reads them).
inline QByteArray GzipBomb(int members) {
    return Compressed(QByteArray(4 << 20, '\0'), 31).repeated(members);
}

// A gzip body of at most `size` bytes that inflates to about 30 times its
// size, as text may (too little for a check of the ratio to call it a bomb):
// members of 4 MiB of zeros with a varying byte every 80.
inline QByteArray DenseGzipBomb(qsizetype size) {
    QByteArray plain(4 << 20, '\0');
    quint32 seed = 12345;
    for (qsizetype i = 0; i < plain.size(); i += 80) {
        seed = seed * 1103515245u + 12345u;
        plain[i] = char(seed >> 24);
    }
    const QByteArray member = Compressed(plain, 31);
    return member.repeated(size / member.size());
}
