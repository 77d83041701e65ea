/*
 * Turns a picture file into a QImage in fixed steps. The name picks a route, load reads the bytes
 * once, checkBytes reports their kind, routeReads says whether the route takes that kind, and
 * decode hands the same bytes to FreeImage. A step that fails gives an empty or null result and
 * load stops there, so callers need only test isNull. IsPictureFile stops after the check, and
 * HasPictureExtension looks at the name alone.
 */
#include "picture.h"

#include "picturecheck.h"

#include <FreeImage.h>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace {

QString lastThree(const QString& path) {
    return path.right(3).toUpper();
}

// Reads the whole file, or nothing when it is no regular file or too big to
// be a picture the program shows.
QByteArray readPictureFile(const QString& path) {
    // isFile turns away folders, pipes and devices before the open; a pipe could block the read.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || info.size() <= 0 || quint64(info.size()) > kMaxPictureFileBytes)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // The file may have grown since it was measured.
    QByteArray bytes = file.read(qint64(kMaxPictureFileBytes) + 1);
    // One byte more than the limit was asked for, so a file of exactly kMaxPictureFileBytes passes
    // and a longer one shows itself without being read whole.
    if (quint64(bytes.size()) > kMaxPictureFileBytes) return {};
    return bytes;
}

// The name matters to the check only through the TGA flag: Targa data has no signature at its
// start to know it by.
PictureInfo checkBytes(const QByteArray& bytes, const QString& path) {
    return CheckPictureBytes(reinterpret_cast<const unsigned char*>(bytes.constData()),
                             std::size_t(bytes.size()), lastThree(path) == QLatin1String("TGA"));
}

// The kinds each way reads; FreeImage reads them all.
bool routeReads(PictureRoute route, PictureKind kind) {
    switch (route) {
    case PictureRoute::FreeImage:
        return kind != PictureKind::None;
    case PictureRoute::Png:
        return kind == PictureKind::Png || kind == PictureKind::Jpeg || kind == PictureKind::Gif ||
               kind == PictureKind::Bmp || kind == PictureKind::Tiff || kind == PictureKind::Ico;
    case PictureRoute::System:
        return kind == PictureKind::Bmp || kind == PictureKind::Ico || kind == PictureKind::Jpeg ||
               kind == PictureKind::Gif;
    }
    return false;
}

FREE_IMAGE_FORMAT formatOf(const PictureInfo& info) {
    switch (info.kind) {
    case PictureKind::Png:
        return FIF_PNG;
    case PictureKind::Jpeg:
        return FIF_JPEG;
    case PictureKind::Gif:
        return FIF_GIF;
    case PictureKind::Bmp:
        return FIF_BMP;
    case PictureKind::Tiff:
        return FIF_TIFF;
    case PictureKind::Pcx:
        return FIF_PCX;
    case PictureKind::Iff:
        return FIF_IFF;
    case PictureKind::Ico:
        return FIF_ICO;
    case PictureKind::Targa:
        return FIF_TARGA;
    case PictureKind::Pnm:
        // The variant is a character, not a number. One outside '1' to '6' ends as FIF_UNKNOWN,
        // which decode refuses.
        switch (info.pnmVariant) {
        case '1':
            return FIF_PBM;
        case '2':
            return FIF_PGM;
        case '3':
            return FIF_PPM;
        case '4':
            return FIF_PBMRAW;
        case '5':
            return FIF_PGMRAW;
        case '6':
            return FIF_PPMRAW;
        }
        break;
    case PictureKind::None:
        break;
    }
    return FIF_UNKNOWN;
}

void initialiseFreeImage() {
    static const bool done = [] {
        FreeImage_Initialise(FALSE);
        return true;
    }();
    (void)done;
}

QImage toImage(FIBITMAP* dib) {
    FIBITMAP* standard = dib;
    if (FreeImage_GetImageType(dib) != FIT_BITMAP) {
        // Samples of other types, such as 16-bit grey, are scaled linearly to 0-255 before the
        // 32-bit conversion.
        standard = FreeImage_ConvertToStandardType(dib, TRUE);
        if (!standard) return {};
    }
    // This is a new bitmap even when the input already has 32 bits, so it is freed here separately
    // from dib.
    FIBITMAP* bgra = FreeImage_ConvertTo32Bits(standard);
    // When standard is dib itself, it belongs to decode, which unloads it; freeing it here too
    // would release it twice.
    if (standard != dib) FreeImage_Unload(standard);
    if (!bgra) return {};
    const int w = int(FreeImage_GetWidth(bgra));
    const int h = int(FreeImage_GetHeight(bgra));
    QImage image(w, h, QImage::Format_ARGB32);
    if (!image.isNull()) {
        for (int y = 0; y < h; ++y) {
            // FreeImage keeps its rows bottom-up.
            const BYTE* src = FreeImage_GetScanLine(bgra, unsigned(h - 1 - y));
            auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x, src += 4)
                dst[x] = qRgba(src[FI_RGBA_RED], src[FI_RGBA_GREEN], src[FI_RGBA_BLUE], src[FI_RGBA_ALPHA]);
        }
    }
    FreeImage_Unload(bgra);
    return image;
}

QImage decode(QByteArray& bytes, const PictureInfo& info) {
    const FREE_IMAGE_FORMAT format = formatOf(info);
    if (format == FIF_UNKNOWN) return {};
    initialiseFreeImage();
    if (!FreeImage_FIFSupportsReading(format)) return {};
    // The memory stream wraps the buffer without copying it, so bytes must stay alive and
    // unchanged until FreeImage_CloseMemory. The loaded bitmap has its own storage and outlives
    // the stream.
    FIMEMORY* memory = FreeImage_OpenMemory(reinterpret_cast<BYTE*>(bytes.data()), DWORD(bytes.size()));
    if (!memory) return {};
    FIBITMAP* dib = FreeImage_LoadFromMemory(format, memory, 0);
    FreeImage_CloseMemory(memory);
    if (!dib) return {};
    QImage image = toImage(dib);
    FreeImage_Unload(dib);
    return image;
}

// The painter's default mode blends by alpha: a black pixel of alpha 128 becomes a grey of about
// 127.
QImage onWhite(const QImage& image) {
    QImage out(image.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, image);
    painter.end();
    return out;
}

QImage load(const QString& path, PictureRoute route) {
    QByteArray bytes = readPictureFile(path);
    if (bytes.isEmpty()) return {};
    const PictureInfo info = checkBytes(bytes, path);
    // The kind comes from the check, not from the route: JPEG data named ".png" still loads, while
    // PCX data under that name is refused.
    if (!info.ok || !routeReads(route, info.kind)) return {};
    QImage image = decode(bytes, info);
    if (image.isNull()) return {};
    return route == PictureRoute::Png ? onWhite(image) : image;
}

} // namespace

PictureRoute PictureRouteFor(const QString& path) {
    static const QStringList freeImage = {QStringLiteral("TGA"), QStringLiteral("IFF"), QStringLiteral("PCX"),
                                          QStringLiteral("JPG"), QStringLiteral("TIF"), QStringLiteral("GIF"),
                                          QStringLiteral("PPM")};
    const QString ext = lastThree(path);
    if (freeImage.contains(ext)) return PictureRoute::FreeImage;
    if (ext == QLatin1String("PNG")) return PictureRoute::Png;
    return PictureRoute::System;
}

QImage LoadPictureAnyFormat(const QString& path) {
    return load(path, PictureRouteFor(path));
}

void LoadPictureAnyFormat(const QString& path, QLabel* target) {
    if (!target) return;
    target->clear();
    const QImage image = LoadPictureAnyFormat(path);
    if (!image.isNull()) target->setPixmap(QPixmap::fromImage(image));
}

// Every kind that passes the check is let through here, but a TGA ending still matters to
// checkBytes.
QImage LoadPictureFreeImage(const QString& path) {
    return load(path, PictureRoute::FreeImage);
}

// No route is consulted and nothing is decoded, so true does not promise that LoadPictureAnyFormat
// can show the file.
bool IsPictureFile(const QString& path) {
    const QByteArray bytes = readPictureFile(path);
    return !bytes.isEmpty() && checkBytes(bytes, path).ok;
}

bool HasPictureExtension(const QString& path) {
    static const QStringList extensions = {
        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),  QStringLiteral("gif"),
        QStringLiteral("bmp"), QStringLiteral("tif"),  QStringLiteral("tiff"), QStringLiteral("tga"),
        QStringLiteral("pcx"), QStringLiteral("ppm"),  QStringLiteral("pgm"),  QStringLiteral("pbm"),
        QStringLiteral("iff"), QStringLiteral("lbm"),  QStringLiteral("ico")};
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot does not count: ".png" is a hidden name without an extension.
    return dot > 0 && extensions.contains(name.mid(dot + 1).toLower());
}
