/*
 * Builds a QFont from the textual Font_lf* settings and lays it over the font each named control
 * of a window has already. On the main window a second pass then replaces the point size of six
 * controls, so it has to follow the first. The start-up functions register font files for faces
 * the desktop lacks and then set the application's default font, which needs a running
 * QApplication.
 */
#include "fonts.h"

#include "controlnames.h"
#include "lookvalues.h"
#include "skin.h"
#include "windowhelpers.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

// Words are tried before numbers: "true" and "-1" give true, "0.0" gives false, while "yes" or
// empty text gives nothing, so ProgramFont leaves that attribute alone.
std::optional<bool> FontFlagValue(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (!ok) return std::nullopt;
    return n != 0.0;
}

QFont ProgramFont(const QFont& base) {
    QFont font = base;
    const QString face = Font_lfFaceName.trimmed();
    if (!face.isEmpty()) font.setFamilies({face});
    if (const auto italic = FontFlagValue(Font_lfItalic)) font.setItalic(*italic);
    font.setPointSize(10);
    if (const auto strikeOut = FontFlagValue(Font_lfStrikeOut)) font.setStrikeOut(*strikeOut);
    if (const auto underline = FontFlagValue(Font_lfUnderline)) font.setUnderline(*underline);
    bool ok = false;
    // Text that is no whole number keeps the base font's weight; "0" becomes 400, and "1200" is
    // cut to 1000, the largest weight QFont takes.
    const int weight = Font_lfWeight.trimmed().toInt(&ok);
    // Windows weights (100 thin ... 400 normal ... 900 heavy) are Qt's; 0
    // means "any", which is normal.
    if (ok) font.setWeight(QFont::Weight(weight <= 0 ? int(QFont::Normal) : qMin(weight, 1000)));
    return font;
}

void ApplyFontsToForm(QWidget* form) {
    if (!form) return;
    for (QObject* control : FormControls(form)) {
        auto* w = qobject_cast<QWidget*>(control);
        // Menus and menu bars are widgets too, so the cast alone would let them through.
        if (!w || qobject_cast<QMenu*>(w) || qobject_cast<QMenuBar*>(w)) continue;
        w->setFont(ProgramFont(w->font()));
    }
    // A box lower than its new font would cut the tops of accented capitals.
    FitLineBoxesToFont(form);
    FitDropDownRowsToFont(form); // and the rows of a list that drops down, for the same marks
    if (form != MainWindowForSkin()) return;
    static const struct {
        const char* name;
        int index;
        int points;
    } kFixed[] = {{"Label5", -1, 18},   {"Label1", 0, 7},   {"Label1", 1, 7},
                  {"ListView1", -1, 9}, {"Label8", -1, 12}, {"Label9", -1, 8}};
    for (const auto& fixed : kFixed) {
        if (QWidget* w = FindControlWidget(form, QLatin1String(fixed.name), fixed.index)) {
            // Reading the font back keeps the face and style set by the loop above; only the size
            // changes.
            QFont font = w->font();
            font.setPointSize(fixed.points);
            w->setFont(font);
        }
    }
}

void UpdateFonts() {
    QWidget* main = MainWindowForSkin();
    if (!main) return;
    QWidget* source = FindControlWidget(main, QStringLiteral("Picture9"));
    if (!source) return;
    for (const char* name : {"RozadGrid1", "vbalTreeView1"}) {
        if (QWidget* w = FindControlWidget(main, QLatin1String(name))) w->setFont(source->font());
    }
}

QStringList ProgramFaceFolders() {
    return {QStringLiteral("/usr/share/wine/fonts")};
}

QStringList AddMissingProgramFaces(const QStringList& folders) {
    static const struct {
        const char* face;
        const char* files[2];
    } kFaces[] = {{"Tahoma", {"tahoma.ttf", "tahomabd.ttf"}},
                  {"MS Sans Serif", {"ms_sans_serif.ttf", nullptr}}};
    QStringList added;
    for (const auto& entry : kFaces) {
        const QString face = QLatin1String(entry.face);
        // Application fonts count here as well, so a face added by an earlier call is not added
        // twice.
        if (QFontDatabase::hasFamily(face)) continue;
        for (const QString& folder : folders) {
            bool any = false;
            for (const char* file : entry.files) {
                if (!file) continue;
                const QString path = QDir(folder).filePath(QLatin1String(file));
                if (!QFileInfo(path).isFile()) continue;
                const int id = QFontDatabase::addApplicationFont(path);
                // Only a file that really holds the face counts.
                if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(face, Qt::CaseInsensitive))
                    any = true;
                else if (id >= 0)
                    QFontDatabase::removeApplicationFont(id);
            }
            // The first folder that yields the face ends its search; the regular and bold files
            // are both taken from that folder, and one of them is enough.
            if (any) {
                added << face;
                break;
            }
        }
    }
    return added;
}

void UseProgramFaces() {
    AddMissingProgramFaces();
    const QString face = QStringLiteral("Tahoma");
    // Without the face the application font stays untouched, rather than naming a family Qt would
    // have to substitute.
    if (!QFontDatabase::hasFamily(face)) return;
    QFont font = QApplication::font();
    font.setFamilies({face});
    font.setPointSize(8);
    QApplication::setFont(font);
}
