#include "samecrc.h"

#include "crc32.h"

#include <array>
#include <utility>

namespace toolstest {

quint32 Crc32Of(const QByteArray& bytes) {
    const cCRC32 crc;
    return ~crc.Update(0xFFFFFFFFu, reinterpret_cast<const unsigned char*>(bytes.constData()),
                       size_t(bytes.size()));
}

QByteArray SameCrcOtherBytes(const QByteArray& original, int changed) {
    // The CRC without its start value and final complement is linear over GF(2), so for two
    // texts of one length crc(a) ^ crc(b) = raw(a ^ b). Altering bytes changes the CRC by some
    // d; the 32 bits of the 4 bytes after them each change it by a known column; the bits to
    // flip there are the solution of those 32 columns = d, by Gaussian elimination.
    const cCRC32 crc;
    const qsizetype at = original.size() / 2 - changed / 2, patch = at + changed;
    QByteArray copy = original;
    for (qsizetype i = at; i < patch; ++i)
        copy[i] = char(copy[i] ^ 0x5A);
    const quint32 d = Crc32Of(original) ^ Crc32Of(copy);
    const QByteArray zeros(original.size() - patch - 4, '\0');
    auto raw = [&](const QByteArray& bytes) {
        quint32 c = crc.Update(0, reinterpret_cast<const unsigned char*>(bytes.constData()), 4);
        return crc.Update(c, reinterpret_cast<const unsigned char*>(zeros.constData()), size_t(zeros.size()));
    };
    // Row r of the system: bit r of every column, and bit r of d on the right.
    std::array<quint64, 32> rows{};
    for (int bit = 0; bit < 32; ++bit) {
        QByteArray one(4, '\0');
        one[bit / 8] = char(1 << (bit % 8));
        const quint32 column = raw(one);
        for (int r = 0; r < 32; ++r)
            if (column >> r & 1u) rows[size_t(r)] |= quint64(1) << bit;
    }
    for (int r = 0; r < 32; ++r)
        if (d >> r & 1u) rows[size_t(r)] |= quint64(1) << 32;
    for (int col = 0, pivot = 0; col < 32; ++col) {
        int found = -1;
        for (int r = pivot; r < 32 && found < 0; ++r)
            if (rows[size_t(r)] >> col & 1u) found = r;
        if (found < 0) continue;
        std::swap(rows[size_t(found)], rows[size_t(pivot)]);
        for (int r = 0; r < 32; ++r)
            if (r != pivot && (rows[size_t(r)] >> col & 1u)) rows[size_t(r)] ^= rows[size_t(pivot)];
        ++pivot;
    }
    // Four bytes in a row make the columns independent: each row now names one bit.
    for (int r = 0; r < 32; ++r) {
        const quint64 row = rows[size_t(r)];
        if (!(row >> 32 & 1u)) continue;
        for (int bit = 0; bit < 32; ++bit)
            if (row >> bit & 1u) copy[patch + bit / 8] = char(copy[patch + bit / 8] ^ (1 << (bit % 8)));
    }
    return copy;
}

} // namespace toolstest
