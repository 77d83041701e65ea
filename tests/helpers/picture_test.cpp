/*
 * Checks how pictures are recognised and loaded, from the choice of loader by name to the pixels
 * that come out. Small headers built by hand declare any size without carrying image data, so the
 * check on size and kind can be tried alone, even with sizes far too big to load. The loading
 * tests write real files, made by Qt or converted by ffmpeg, and compare a red and a blue band by
 * position and colour. Files that are no picture must come out as a null image and must also empty
 * a label that showed something before.
 */
#include "picture.h"
#include "picturecheck.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// A 16 x 8 picture: red on top, blue below, so that row order shows.
QImage twoBands() {
    QImage image(16, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y, y < 4 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    return image;
}

// A short write counts as a failure too, so a test never goes on with a cut file.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The file converted by ffmpeg from a PNG of the same picture.
bool ffmpegConvert(const QString& png, const QString& target) {
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                       QStringLiteral("-i"), png, target});
    // False when ffmpeg cannot be started, takes longer than 30 seconds, fails or leaves no target
    // file.
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
           QFile::exists(target);
}

// Each colour channel is compared by itself, so the tolerance is the largest difference allowed in
// any one of them.
bool near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

void expectTwoBands(const QImage& image, int tolerance, const QString& what) {
    ASSERT_FALSE(image.isNull()) << what.toStdString();
    EXPECT_EQ(image.size(), QSize(16, 8)) << what.toStdString();
    // Rows 1 and 6 lie inside the bands, away from the border between rows 3 and 4 where lossy
    // formats mix the colours. A picture loaded upside down would swap the two.
    EXPECT_TRUE(near(image.pixel(8, 1), qRgb(255, 0, 0), tolerance)) << what.toStdString();
    EXPECT_TRUE(near(image.pixel(8, 6), qRgb(0, 0, 255), tolerance)) << what.toStdString();
}

QByteArray be32(quint32 v) {
    QByteArray b(4, 0);
    b[0] = char(v >> 24), b[1] = char(v >> 16), b[2] = char(v >> 8), b[3] = char(v);
    return b;
}
QByteArray le16(quint32 v) {
    QByteArray b(2, 0);
    b[0] = char(v), b[1] = char(v >> 8);
    return b;
}
QByteArray be16(quint32 v) {
    QByteArray b(2, 0);
    b[0] = char(v >> 8), b[1] = char(v);
    return b;
}
QByteArray le32(quint32 v) {
    // Low half first: 0x12345678 becomes the bytes 78 56 34 12.
    return le16(v & 0xFFFF) + le16(v >> 16);
}

// Headers of each kind declaring a size, for the check alone.
QByteArray pngHeader(quint32 w, quint32 h) {
    // The length 13 covers width, height and the five bytes after them. The checksum at the end is
    // just zero, so these headers pass only because the check does not verify it. Lengths are
    // given for literals with zero bytes, which would otherwise end them early.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) +
           QByteArray("\x08\x02\0\0\0", 5) + be32(0);
}
QByteArray jpegHeader(quint32 w, quint32 h) {
    // A JPEG segment's length counts its own two bytes: 16 is 2 + 14, and 11 is 2 + 1 + 2 + 2 + 4.
    // The frame stores the height before the width.
    return QByteArray("\xFF\xD8\xFF\xE0", 4) + be16(16) + QByteArray("JFIF\0\1\1\0\0\1\0\1\0\0", 14) +
           QByteArray("\xFF\xC0", 2) + be16(11) + QByteArray(1, 8) + be16(h) + be16(w) + QByteArray(4, 1);
}
QByteArray gifHeader(quint32 screenW, quint32 screenH, quint32 w, quint32 h) {
    // Screen and frame sizes are separate, as a frame may declare more than the screen. An
    // extension block stands before the image block, so the reader has to step over it to find the
    // frame.
    return QByteArray("GIF89a") + le16(screenW) + le16(screenH) + QByteArray("\0\0\0", 3) +
           QByteArray("\x21\xF9\x04\0\0\0\0\0", 8) + QByteArray(1, 0x2C) + le16(0) + le16(0) + le16(w) +
           le16(h) + QByteArray(1, 0);
}
QByteArray bmpHeader(qint32 w, qint32 h) {
    // The pixels start at 54, after 14 bytes of file header and 40 of info header. The size is
    // signed: a negative height means the rows are stored from the top down.
    return QByteArray("BM") + le32(0) + le32(0) + le32(54) + le32(40) + le32(quint32(w)) + le32(quint32(h)) +
           le16(1) + le16(24) + QByteArray(24, 0);
}
QByteArray tiffHeader(quint32 w, quint32 h) {
    // The directory starts at byte 8, right after the header, and has two entries of 12 bytes. The
    // width is a 32-bit value and the height a 16-bit one padded to four bytes, so both forms get
    // read.
    QByteArray b = QByteArray("II*\0", 4) + le32(8) + le16(2);
    b += le16(256) + le16(4) + le32(1) + le32(w);
    b += le16(257) + le16(3) + le32(1) + le16(h) + le16(0);
    return b + le32(0);
}
QByteArray pcxHeader(quint32 w, quint32 h) {
    // PCX stores the last column and row instead of a size, so 320 x 200 is written as 319 and
    // 199. The header is filled up to its fixed 128 bytes.
    QByteArray b = QByteArray("\x0A\x05\x01\x08", 4) + le16(0) + le16(0) + le16(w - 1) + le16(h - 1);
    return b + QByteArray(128 - b.size(), 0);
}
QByteArray iffHeader(quint32 w, quint32 h) {
    return QByteArray("FORM") + be32(40) + "ILBM" + "BMHD" + be32(20) + be16(w) + be16(h) + QByteArray(16, 0);
}
QByteArray targaHeader(quint32 w, quint32 h) {
    // Twelve bytes come before the width, and the whole header is 18 long. It has no signature to
    // know it by, which is why check() takes a targa flag.
    return QByteArray("\0\0\x02", 3) + QByteArray(9, 0) + le16(w) + le16(h) + QByteArray("\x18\0", 2);
}

PictureInfo check(const QByteArray& bytes, bool targa = false) {
    return CheckPictureBytes(reinterpret_cast<const unsigned char*>(bytes.constData()),
                             std::size_t(bytes.size()), targa);
}

} // namespace

TEST(Picture, RouteByTheLastThreeLetters) {
    // Only three letters count, so ".jpeg" is seen as "peg" and goes to System while ".jpg" goes
    // to FreeImage. ".tiff" is seen as "iff" and still reaches FreeImage.
    const struct {
        const char* name;
        PictureRoute route;
    } cases[] = {
        {"/c/cover.PNG", PictureRoute::Png},       {"/c/cover.png", PictureRoute::Png},
        {"/c/photo.jpg", PictureRoute::FreeImage}, {"/c/photo.jpeg", PictureRoute::System},
        {"/c/scan.tif", PictureRoute::FreeImage},  {"/c/scan.tiff", PictureRoute::FreeImage},
        {"/c/a.TGA", PictureRoute::FreeImage},     {"/c/a.pcx", PictureRoute::FreeImage},
        {"/c/a.gif", PictureRoute::FreeImage},     {"/c/a.ppm", PictureRoute::FreeImage},
        {"/c/a.bmp", PictureRoute::System},        {"/c/a.ico", PictureRoute::System},
        {"/c/noextension", PictureRoute::System},  {"/c/drawing.ai", PictureRoute::System},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureRouteFor(QString::fromUtf8(c.name)), c.route) << c.name;
}

TEST(Picture, LoadsEveryKindTheRightWayUp) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath(QStringLiteral("bands.png"));
    ASSERT_TRUE(twoBands().save(png));
    ASSERT_TRUE(twoBands().save(dir.filePath(QStringLiteral("bands.jpg")), "JPEG", 95));
    ASSERT_TRUE(twoBands().save(dir.filePath(QStringLiteral("bands.bmp"))));
    ASSERT_TRUE(twoBands().save(dir.filePath(QStringLiteral("bands.ppm"))));
    ASSERT_TRUE(twoBands().save(dir.filePath(QStringLiteral("bands.ico"))));
    for (const char* ext : {"tga", "pcx", "tif", "tiff", "gif"})
        ASSERT_TRUE(ffmpegConvert(png, dir.filePath(QStringLiteral("bands.") + QLatin1String(ext)))) << ext;

    const struct {
        const char* name;
        // Lossless formats must match exactly. JPEG alters colours when it compresses, and GIF has
        // only a palette, so these two get some room.
        int tolerance;
    } cases[] = {{"bands.png", 0}, {"bands.jpg", 40}, {"bands.bmp", 0}, {"bands.ppm", 0},  {"bands.ico", 0},
                 {"bands.tga", 0}, {"bands.pcx", 0},  {"bands.tif", 0}, {"bands.tiff", 0}, {"bands.gif", 8}};
    for (const auto& c : cases)
        expectTwoBands(LoadPictureAnyFormat(dir.filePath(QLatin1String(c.name))), c.tolerance,
                       QLatin1String(c.name));

    // The same JPEG bytes through both ways show the same picture.
    ASSERT_TRUE(
        QFile::copy(dir.filePath(QStringLiteral("bands.jpg")), dir.filePath(QStringLiteral("b.jpeg"))));
    // By the route table ".jpeg" goes to System and ".jpg" to FreeImage, so this compares the two
    // decoders pixel by pixel.
    EXPECT_EQ(LoadPictureAnyFormat(dir.filePath(QStringLiteral("b.jpeg"))),
              LoadPictureAnyFormat(dir.filePath(QStringLiteral("bands.jpg"))));
}

TEST(Picture, PngTransparencyShowsOnWhite) {
    QTemporaryDir dir;
    QImage image(4, 4, QImage::Format_ARGB32);
    // The clear pixels are black underneath: dropping the alpha channel without blending would
    // show them black, not white.
    image.fill(qRgba(0, 0, 0, 0));
    image.setPixel(0, 0, qRgba(0, 128, 0, 255));
    const QString path = dir.filePath(QStringLiteral("alpha.PNG"));
    ASSERT_TRUE(image.save(path));
    const QImage shown = LoadPictureAnyFormat(path);
    ASSERT_FALSE(shown.isNull());
    EXPECT_FALSE(shown.hasAlphaChannel());
    EXPECT_EQ(shown.pixel(3, 3), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 128, 0));
}

TEST(Picture, WhatIsNoPictureLoadsBlank) {
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("good.png"));
    ASSERT_TRUE(twoBands().save(png));
    QFile good(png);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray pngBytes = good.readAll();

    const struct {
        const char* name;
        // The cases fail at different stages. The script, the empty file and the ELF header have
        // no picture signature, "huge" and "wide" declare too large a size, and "cut.png" keeps
        // its full 33 bytes of signature and IHDR but loses the image data. The Targa is shorter
        // than its 18-byte header.
        QByteArray bytes;
    } cases[] = {
        {"script.jpg", QByteArray("#!/bin/sh\necho hello\n")},
        {"empty.png", QByteArray()},
        {"elf.gif", QByteArray("\x7f"
                               "ELF\x02\x01\x01",
                               7) +
                        QByteArray(64, 0)},
        {"huge.png", pngHeader(100000, 100000) + QByteArray(64, 0)},
        {"wide.jpg", jpegHeader(60000, 60000) + QByteArray(64, 0)},
        {"cut.png", pngBytes.left(40)},
        {"png-as.bmp", pngBytes}, // the plain loader never read PNG
        {"noheader.tga", QByteArray(10, 0)},
    };
    QLabel target;
    for (const auto& c : cases) {
        const QString path = dir.filePath(QLatin1String(c.name));
        ASSERT_TRUE(writeBytes(path, c.bytes));
        // The label shows a picture first, so the null pixmap afterwards proves that the failed
        // load cleared it.
        target.setPixmap(QPixmap::fromImage(twoBands()));
        LoadPictureAnyFormat(path, &target);
        EXPECT_TRUE(target.pixmap().isNull()) << c.name;
        EXPECT_TRUE(LoadPictureAnyFormat(path).isNull()) << c.name;
    }
    EXPECT_TRUE(LoadPictureAnyFormat(dir.filePath(QStringLiteral("missing.jpg"))).isNull());
    EXPECT_TRUE(LoadPictureAnyFormat(dir.path()).isNull()); // a folder

    // A PNG named .jpg is still a picture: the bytes say what it is.
    ASSERT_TRUE(writeBytes(dir.filePath(QStringLiteral("png.jpg")), pngBytes));
    // ".jpg" takes the FreeImage route, which goes by the bytes. The same bytes named ".bmp" load
    // blank above, through System. The tolerance is 0, as PNG loses nothing.
    expectTwoBands(LoadPictureAnyFormat(dir.filePath(QStringLiteral("png.jpg"))), 0,
                   QStringLiteral("png.jpg"));
}

TEST(Picture, CheckReadsTheDeclaredSize) {
    const struct {
        const char* what;
        QByteArray bytes;
        bool targa;
        PictureKind kind;
        // The declared size, expected even where ok is false because it is too big. Two zeros mean
        // that the size is not compared.
        quint32 w, h;
        // Pixel count and side length are limited separately: 10000 x 10000 fails with 100 million
        // pixels, while 20000 x 10 has only 200,000 and fails on its width.
        bool ok;
    } cases[] = {
        {"png", pngHeader(300, 200), false, PictureKind::Png, 300, 200, true},
        {"png too many pixels", pngHeader(10000, 10000), false, PictureKind::Png, 10000, 10000, false},
        {"png too wide", pngHeader(20000, 10), false, PictureKind::Png, 20000, 10, false},
        {"png zero", pngHeader(0, 10), false, PictureKind::Png, 0, 10, false},
        {"png cut in IHDR", pngHeader(300, 200).left(20), false, PictureKind::Png, 0, 0, false},
        {"jpeg", jpegHeader(640, 480), false, PictureKind::Jpeg, 640, 480, true},
        {"jpeg height later (DNL)", jpegHeader(640, 0), false, PictureKind::Jpeg, 640, 0, false},
        {"jpeg without frame", QByteArray("\xFF\xD8\xFF\xDA\0\2", 6), false, PictureKind::Jpeg, 0, 0, false},
        {"gif", gifHeader(100, 50, 100, 50), false, PictureKind::Gif, 100, 50, true},
        {"gif frame bigger than screen", gifHeader(10, 10, 16000, 16000), false, PictureKind::Gif, 0, 0,
         false},
        {"gif without image", QByteArray("GIF89a") + le16(5) + le16(5) + QByteArray("\0\0\0;", 4), false,
         PictureKind::Gif, 0, 0, false},
        {"bmp", bmpHeader(64, 32), false, PictureKind::Bmp, 64, 32, true},
        {"bmp top-down", bmpHeader(64, -32), false, PictureKind::Bmp, 64, 32, true},
        {"bmp negative width", bmpHeader(-64, 32), false, PictureKind::Bmp, 0, 0, false},
        {"tiff", tiffHeader(1200, 800), false, PictureKind::Tiff, 1200, 800, true},
        {"tiff directory outside", QByteArray("MM\0*", 4) + be32(4000), false, PictureKind::Tiff, 0, 0,
         false},
        {"pcx", pcxHeader(320, 200), false, PictureKind::Pcx, 320, 200, true},
        {"pnm", QByteArray("P6\n# made here\n 32 16\n255\n"), false, PictureKind::Pnm, 32, 16, true},
        {"pnm too big", QByteArray("P6 99999 99999 255\n"), false, PictureKind::Pnm, 99999, 99999, false},
        {"iff", iffHeader(320, 256), false, PictureKind::Iff, 320, 256, true},
        {"targa by name", targaHeader(20, 10), true, PictureKind::Targa, 20, 10, true},
        {"targa without the name", targaHeader(20, 10), false, PictureKind::None, 0, 0, false},
        {"text", QByteArray("Plain words, no picture."), false, PictureKind::None, 0, 0, false},
        {"text named tga", QByteArray("Plain words, no picture."), true, PictureKind::None, 0, 0, false},
    };
    for (const auto& c : cases) {
        const PictureInfo info = check(c.bytes, c.targa);
        EXPECT_EQ(info.kind, c.kind) << c.what;
        EXPECT_EQ(info.ok, c.ok) << c.what;
        // A row with one zero, such as 640 x 0, is still compared.
        if (c.w || c.h) {
            EXPECT_EQ(info.width, c.w) << c.what;
            EXPECT_EQ(info.height, c.h) << c.what;
        }
    }
}

TEST(Picture, PictureFileAndPictureName) {
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("a.png"));
    ASSERT_TRUE(twoBands().save(png));
    const QString fake = dir.filePath(QStringLiteral("run.png"));
    ASSERT_TRUE(writeBytes(fake, "#!/bin/sh\n"));
    // IsPictureFile goes by the content, so a shell script named ".png" is refused.
    EXPECT_TRUE(IsPictureFile(png));
    EXPECT_FALSE(IsPictureFile(fake));
    EXPECT_FALSE(IsPictureFile(dir.path()));
    EXPECT_FALSE(IsPictureFile(dir.filePath(QStringLiteral("none.png"))));

    // None of these files exist: HasPictureExtension looks at the name alone, in either case of
    // letters.
    for (const char* name : {"a.JPG", "b.jpeg", "c.Png", "d.tiff", "e.ico"})
        EXPECT_TRUE(HasPictureExtension(QLatin1String(name))) << name;
    // The last extension decides, so "c.png.exe" fails, and there must be a name before the dot,
    // so ".png" fails too.
    for (const char* name : {"a.desktop", "b.sh", "jpg", ".png", "c.png.exe", "d"})
        EXPECT_FALSE(HasPictureExtension(QLatin1String(name))) << name;
}
