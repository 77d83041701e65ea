/*
 * Paints or looks up the program's pictures and keeps them in a list that answers by key or
 * position. ProgramIcons walks one table of keys in order; for each it asks ThemeIcon for a
 * standard icon and, when that yields nothing, has draw paint one from the same table row. The
 * lookups rest on two parallel lists that Add keeps in step. The close button and the window icon
 * are painted directly and use neither table nor theme. All of it makes pixmaps, so a
 * QGuiApplication must exist first.
 */
#include "imagelist.h"

#include <cmath>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QStandardPaths>
#include <QStringList>

// Both lists must grow together, because a position found in keys_ is used to read icons_. Keys
// are not checked for duplicates.
void ImageList::Add(const QString& key, const QIcon& icon) {
    keys_.append(key);
    icons_.append(icon);
}

// A linear search from the front, so of two entries with the same key the earlier one is found.
int ImageList::IndexOfKey(const QString& key) const {
    for (int i = 0; i < keys_.size(); ++i)
        if (keys_[i].compare(key, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QIcon ImageList::Icon(const QString& key) const {
    // An unknown key arrives at the other overload as -1, which its range check turns into a null
    // icon.
    return Icon(IndexOfKey(key));
}

QIcon ImageList::Icon(int index) const {
    if (index < 0 || index >= icons_.size()) return QIcon();
    return icons_[index];
}

QString ImageList::Key(int index) const {
    if (index < 0 || index >= keys_.size()) return QString();
    return keys_[index];
}

namespace {

enum class Shape { Letters, Play, Stop, Next, Previous, Document, Folder, Disk, Cross, Magnifier, Star };

struct IconSpec {
    const char* key;
    // Written as 0xRRGGBB without an alpha byte; draw converts it in a way that ignores alpha.
    QRgb colour;
    Shape shape;
    // UTF-8 text for the tile, read only for Shape::Letters; the other shapes leave it empty.
    const char* letters;
};

// One colour per family of commands: blue for files, green for playback,
// orange for look-ups, red for deleting, grey for the rest.
const IconSpec kIcons[] = {
    {"DOCUMENT", 0x3a6ea5, Shape::Document, ""},
    {"OPEN", 0xc8962e, Shape::Folder, ""},
    {"SAVE", 0x3a6ea5, Shape::Disk, ""},
    {"PRINT2", 0x5f6b76, Shape::Letters, "P"},
    {"ADD_FILES", 0x2e8b57, Shape::Letters, "+"},
    {"ADD_AUDIOCD", 0x2e8b57, Shape::Letters, "CD"},
    {"EMPTY_DATABASE", 0xb03a2e, Shape::Letters, "E"},
    {"COMPACT_DATABASE", 0x3a6ea5, Shape::Letters, "C"},
    {"SEARCH", 0x3a6ea5, Shape::Magnifier, ""},
    {"STATISTICS", 0x6a5acd, Shape::Letters, "%"},
    {"SELECT_ALL", 0x2e8b57, Shape::Letters, "\xE2\x9C\x93"},
    {"SELECT_NONE", 0x5f6b76, Shape::Letters, "-"},
    {"EXPORT_DATABASE", 0x6a5acd, Shape::Letters, ">"},
    {"TRACK_INFO", 0x3a6ea5, Shape::Letters, "i"},
    {"ARTIST_INFO", 0x8b5a2b, Shape::Letters, "A"},
    {"ALBUM", 0x8b5a2b, Shape::Letters, "Al"},
    {"AMAZON", 0xd2691e, Shape::Letters, "W"},
    {"FILTER", 0x2f4f4f, Shape::Letters, "="},
    {"FILTER_FROM_EXCEPT", 0x2f4f4f, Shape::Letters, "\xE2\x89\xA0"},
    {"REMOVE_FILTER", 0x5f6b76, Shape::Cross, ""},
    {"REFRESH", 0x2e8b57, Shape::Letters, "R"},
    {"DEL_TRACK", 0xb03a2e, Shape::Cross, ""},
    {"DEL_ALBUM", 0xb03a2e, Shape::Letters, "Al"},
    {"DEL_ARTIST", 0xb03a2e, Shape::Letters, "A"},
    {"MASS_EDIT", 0x6a5acd, Shape::Letters, "M"},
    {"COPY_FILE", 0x3a6ea5, Shape::Letters, "Cp"},
    {"CHECK_TRACKS", 0x2e8b57, Shape::Letters, "?"},
    {"PLAY", 0x228b22, Shape::Play, ""},
    {"NEXT", 0x228b22, Shape::Next, ""},
    {"PREVIOUS", 0x228b22, Shape::Previous, ""},
    {"STOP", 0x228b22, Shape::Stop, ""},
    {"RATING", 0xdaa520, Shape::Star, ""},
    {"DUPLICATE", 0x6a5acd, Shape::Letters, "2x"},
    {"RENAME_TRACKS", 0x6a5acd, Shape::Letters, "Rn"},
    {"MAKE_PLAYLIST", 0x228b22, Shape::Letters, "PL"},
    {"PLAY_TO_PLAYER", 0x228b22, Shape::Letters, "\xE2\x96\xB6>"},
    {"DOWN_COVER", 0xd2691e, Shape::Letters, "Cv"},
    {"DOWN_ARTIST", 0xd2691e, Shape::Letters, "Ar"},
    {"DOWN_BIO", 0xd2691e, Shape::Letters, "Bi"},
    {"DOWN_LYR", 0xd2691e, Shape::Letters, "Ly"},
    {"SETTINGS", 0x5f6b76, Shape::Letters, "S"},
    {"HELP", 0x3a6ea5, Shape::Letters, "?"},
    {"NET", 0x3a6ea5, Shape::Letters, "N"},
    {"HOME_PAGE", 0x3a6ea5, Shape::Letters, "H"},
    {"ABOUT_FORM", 0x3a6ea5, Shape::Letters, "i"},
    {"EXIT", 0xb03a2e, Shape::Letters, "\xE2\x8F\xBB"},
};

// The standard freedesktop name of each key's picture; keys missing here
// (no standard icon means the same thing) keep their lettered tile.
const struct {
    // Compared exactly, letter case included, with the keys of kIcons; an entry whose key differs
    // from its partner there would never be used.
    const char* key;
    const char* name;
} kThemeNames[] = {
    {"DOCUMENT", "document-new"},
    {"OPEN", "document-open"},
    {"SAVE", "document-save"},
    {"PRINT2", "document-print"},
    {"ADD_FILES", "list-add"},
    {"ADD_AUDIOCD", "media-optical"},
    {"EMPTY_DATABASE", "user-trash"},
    {"SEARCH", "edit-find"},
    {"STATISTICS", "x-office-spreadsheet"},
    {"SELECT_ALL", "edit-select-all"},
    {"EXPORT_DATABASE", "document-send"},
    {"TRACK_INFO", "dialog-information"},
    {"ARTIST_INFO", "avatar-default"},
    {"ALBUM", "folder-music"},
    {"AMAZON", "emblem-web"},
    {"REMOVE_FILTER", "edit-clear"},
    {"REFRESH", "view-refresh"},
    {"DEL_TRACK", "edit-delete"},
    {"MASS_EDIT", "document-properties"},
    {"COPY_FILE", "edit-copy"},
    {"CHECK_TRACKS", "emblem-default"},
    // PLAY, NEXT, PREVIOUS and STOP keep their drawn pictures: the theme's full-colour
    // transport pictures are pale grey outlines that read as disabled buttons.
    {"RATING", "starred"},
    {"MAKE_PLAYLIST", "audio-x-generic"},
    {"PLAY_TO_PLAYER", "multimedia-player"},
    {"DOWN_COVER", "insert-image"},
    {"DOWN_ARTIST", "emblem-photos"},
    {"DOWN_BIO", "accessories-dictionary"},
    {"DOWN_LYR", "accessories-text-editor"},
    {"SETTINGS", "preferences-system"},
    {"HELP", "help-browser"},
    {"NET", "applications-internet"},
    {"HOME_PAGE", "go-home"},
    {"ABOUT_FORM", "help-about"},
    {"EXIT", "application-exit"},
};

// The desktop's theme first; where it lacks a picture (or under Xvfb, with
// no desktop at all) the Adwaita theme that the README installs.
QIcon ThemeIcon(const char* key) {
    // A static initialiser, so the theme set-up runs once, on the first icon asked for, and later
    // calls go straight to the table. Theme settings made by other code after that are not
    // overridden here.
    static const bool ready = [] {
        // Without a desktop Qt searches no system folder and has no theme.
        QStringList paths = QIcon::themeSearchPaths();
        // Folders are appended behind the paths Qt already knows, which therefore keep precedence,
        // and one that is listed already is not added again.
        for (const QString& dir :
             QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                       QStandardPaths::LocateDirectory))
            if (!paths.contains(dir)) paths << dir;
        QIcon::setThemeSearchPaths(paths);
        // hicolor is only the base every theme inherits: no theme chosen.
        auto none = [](const QString& name) { return name.isEmpty() || name == QLatin1String("hicolor"); };
        // The fallback has to be settled first, because the next line may copy it. With no desktop
        // both names start empty or as hicolor, so both end up as Adwaita; with a desktop theme
        // set, only the fallback can change.
        if (none(QIcon::fallbackThemeName())) QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        if (none(QIcon::themeName())) QIcon::setThemeName(QIcon::fallbackThemeName());
        return true;
    }();
    Q_UNUSED(ready);
    // A key without an entry falls out of the loop to a null icon, which makes ProgramIcons draw
    // the picture instead.
    for (const auto& t : kThemeNames)
        if (qstrcmp(t.key, key) == 0) return QIcon::fromTheme(QString::fromLatin1(t.name));
    return QIcon();
}

// Paints one table entry on a transparent square. Every coordinate is a fraction of the side
// length, so the same code serves any size; each case sets the pen and brush it needs.
QPixmap draw(const IconSpec& spec, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // fromRgb drops the alpha part and makes the colour opaque; the table's values have an alpha
    // byte of zero and would be fully transparent if it were honoured.
    const QColor colour = QColor::fromRgb(spec.colour);
    const qreal s = size;
    // The half-pixel inset puts the centre of a one-pixel outline on pixel centres and keeps the
    // outline inside the pixmap.
    const QRectF box(0.5, 0.5, s - 1, s - 1);
    auto plate = [&] {
        p.setPen(colour.darker(140));
        p.setBrush(colour);
        p.drawRoundedRect(box, s / 5, s / 5);
    };
    // Shapes that set no pen of their own, such as the playback ones and the star, are filled
    // without an outline.
    p.setPen(Qt::NoPen);
    switch (spec.shape) {
    case Shape::Letters: {
        plate();
        QFont f = p.font();
        f.setBold(true);
        // Longer text gets a smaller font so that it fits the tile: at 16 pixels "P" is drawn at
        // int(11.2) = 11 pixels and "CD" at 8. Below 6 pixels it does not shrink further.
        f.setPixelSize(qMax(6, int(s * (qstrlen(spec.letters) > 1 ? 0.5 : 0.7))));
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignCenter, QString::fromUtf8(spec.letters));
        break;
    }
    case Shape::Play:
        p.setBrush(colour);
        p.drawPolygon(
            QPolygonF({QPointF(s * 0.2, s * 0.1), QPointF(s * 0.9, s * 0.5), QPointF(s * 0.2, s * 0.9)}));
        break;
    case Shape::Stop:
        p.setBrush(colour);
        p.drawRect(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6));
        break;
    case Shape::Next:
    case Shape::Previous: {
        p.setBrush(colour);
        const bool next = spec.shape == Shape::Next;
        for (int k = 0; k < 2; ++k) {
            // Two triangles side by side, each 0.4 of the width: at 16 pixels the first runs from
            // 1.6 to 8 and the second from 8 to 14.4, so they touch. For Previous the same two
            // boxes hold triangles with the tip on the left.
            const qreal x0 = s * (0.1 + 0.4 * k);
            QPolygonF tri =
                next ? QPolygonF({QPointF(x0, s * 0.2), QPointF(x0 + s * 0.4, s * 0.5), QPointF(x0, s * 0.8)})
                     : QPolygonF({QPointF(x0 + s * 0.4, s * 0.2), QPointF(x0, s * 0.5),
                                  QPointF(x0 + s * 0.4, s * 0.8)});
            p.drawPolygon(tri);
        }
        break;
    }
    case Shape::Document:
        p.setPen(colour.darker(150));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(s * 0.2, s * 0.08, s * 0.6, s * 0.84));
        p.drawLine(QPointF(s * 0.3, s * 0.35), QPointF(s * 0.7, s * 0.35));
        p.drawLine(QPointF(s * 0.3, s * 0.55), QPointF(s * 0.7, s * 0.55));
        p.drawLine(QPointF(s * 0.3, s * 0.75), QPointF(s * 0.6, s * 0.75));
        break;
    case Shape::Folder:
        p.setPen(colour.darker(150));
        p.setBrush(colour);
        p.drawRect(QRectF(s * 0.08, s * 0.3, s * 0.84, s * 0.55));
        p.drawRect(QRectF(s * 0.08, s * 0.18, s * 0.35, s * 0.15));
        break;
    case Shape::Disk:
        plate();
        p.setBrush(Qt::white);
        p.drawRect(QRectF(s * 0.25, s * 0.12, s * 0.5, s * 0.3));
        break;
    case Shape::Cross:
        // The stroke grows with the picture but never gets thinner than 2 pixels; at 16 pixels it
        // is 16 / 7, about 2.3.
        p.setPen(QPen(colour, qMax(2.0, s / 7)));
        p.drawLine(QPointF(s * 0.2, s * 0.2), QPointF(s * 0.8, s * 0.8));
        p.drawLine(QPointF(s * 0.8, s * 0.2), QPointF(s * 0.2, s * 0.8));
        break;
    case Shape::Magnifier:
        p.setPen(QPen(colour, qMax(2.0, s / 8)));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(s * 0.12, s * 0.12, s * 0.5, s * 0.5));
        // The handle starts at the rim: the lens has its centre at 0.37 and a radius of 0.25, so
        // its edge on the diagonal lies at about 0.37 + 0.18 = 0.55.
        p.drawLine(QPointF(s * 0.55, s * 0.55), QPointF(s * 0.88, s * 0.88));
        break;
    case Shape::Star: {
        p.setBrush(colour);
        QPolygonF star;
        // Ten corners, 36 degrees apart, alternate between the outer and the inner radius. The
        // start at -90 degrees points up, as y grows downwards: at 16 pixels the first corner is
        // (8, 0.8) and the next lies 3.2 from the centre.
        for (int k = 0; k < 10; ++k) {
            const qreal r = (k % 2 == 0) ? s * 0.45 : s * 0.2;
            const qreal a = -M_PI / 2 + k * M_PI / 5;
            star << QPointF(s / 2 + r * std::cos(a), s / 2 + r * std::sin(a));
        }
        p.drawPolygon(star);
        break;
    }
    }
    return pm;
}

} // namespace

// The list keeps the order of kIcons wherever each picture comes from, so positions in it do not
// depend on the desktop's theme.
ImageList ProgramIcons(int size) {
    ImageList list;
    for (const IconSpec& spec : kIcons) {
        const QIcon themed = ThemeIcon(spec.key);
        // A fixed-size picture, so that the toolbar and menus lay out alike
        // whatever sizes the theme offers.
        const QPixmap pm = themed.isNull() ? QPixmap() : themed.pixmap(size, size);
        // Two failures lead to the drawn picture: the theme has no such icon, or it has one but
        // gives no pixmap for it.
        list.Add(QString::fromLatin1(spec.key), pm.isNull() ? QIcon(draw(spec, size)) : QIcon(pm));
    }
    return list;
}

// The cross spans 8 by 8 pixels, from (9, 5) to (17, 13), about the middle of the fixed 26 by 19
// picture; a change of size has to move these points too.
QPixmap ClosePicture(bool hover) {
    QPixmap pm(26, 19);
    pm.fill(hover ? QColor(0xc0, 0x40, 0x30) : QColor(0x60, 0x60, 0x60));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(QPointF(9, 5), QPointF(17, 13));
    p.drawLine(QPointF(17, 5), QPointF(9, 13));
    return pm;
}

QIcon ApplicationIcon() {
    QIcon icon;
    // Each size is painted afresh from fractions of its side, so the window system can pick a
    // sharp picture instead of scaling one.
    for (int size : {16, 32, 48, 64}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = size;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2a, 0x4d, 0x7a));
        p.drawEllipse(QRectF(0.5, 0.5, s - 1, s - 1));
        p.setBrush(QColor(0xe8, 0xe8, 0xe8));
        p.drawEllipse(QRectF(s * 0.38, s * 0.38, s * 0.24, s * 0.24));
        // The line is 1.5 pixels at size 16, where 16 / 14 would be too faint, and about 4.6 at
        // size 64.
        p.setPen(QPen(QColor(0xf0, 0xb0, 0x30), qMax(1.5, s / 14)));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: this
        // one starts at 30 degrees and sweeps 120, ending at 150, an arch over the top.
        p.drawArc(QRectF(s * 0.15, s * 0.15, s * 0.7, s * 0.7), 30 * 16, 120 * 16);
        icon.addPixmap(pm);
    }
    return icon;
}
