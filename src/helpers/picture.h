// Picture loading for every window that shows covers and artist photos.
//
// The loader is chosen by the last three characters of the name, upper-cased,
// as it always was: "TGA", "IFF", "PCX", "JPG", "TIF", "GIF", "PPM" go the
// FreeImage way, "PNG" the PNG way (transparent pixels blended onto white),
// everything else the way of the plain picture loader (BMP, ICO, JPEG, GIF).
// Whatever the way, the file is read once, checked (CheckPictureBytes: a
// picture of a kind that way reads, of a sane size) and only then decoded,
// by FreeImage, from the bytes that were checked. Anything else gives a
// blank picture, never a message.
#pragma once

#include <QImage>
#include <QString>

class QLabel;

enum class PictureRoute { FreeImage, Png, System };

// The way a name goes: "cover.PNG" Png, "photo.jpg" FreeImage, "photo.jpeg"
// System (it ends in "PEG"), "scan.tiff" FreeImage (it ends in "IFF").
PictureRoute PictureRouteFor(const QString& path);

// The picture of the file, or a null image. 32-bit ARGB; from the PNG way
// without transparency (RGB32 on white).
QImage LoadPictureAnyFormat(const QString& path);

// Clears the target, then shows the picture in it (nothing when it fails).
void LoadPictureAnyFormat(const QString& path, QLabel* target);

// The FreeImage way alone; a null image when the file fails the check or
// cannot be decoded.
QImage LoadPictureFreeImage(const QString& path);

// True when the file is a regular file whose bytes pass the picture check
// (whatever its name). Used before a picture is handed to another program.
bool IsPictureFile(const QString& path);

// True when the name ends in an extension that the desktop opens as a
// picture (.jpg, .jpeg, .png, .gif, .bmp, .tif, .tiff, .tga, .pcx, .ppm,
// .pgm, .pbm, .iff, .lbm, .ico; any case).
bool HasPictureExtension(const QString& path);
