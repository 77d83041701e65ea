/*
 * Turns the Font_lf* settings, which are kept as text, into a QFont and puts it on a form's
 * controls. ProgramFont builds on each control's own font, so a face, flag or weight that cannot
 * be read stays as it was. On the main window a second pass then sets fixed sizes on a few
 * controls; it has to follow the general pass, which makes every size 10.
 */
#include "fonts.h"

#include "controlnames.h"
#include "lookvalues.h"
#include "skin.h"

#include <QMenu>
#include <QMenuBar>
#include <QWidget>

// Takes True or False in any letter case, or a number, where zero is false and both 1 and -1 are
// true. Other text, the empty one included, gives no value, and ProgramFont then leaves that flag
// alone.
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
    // 700 is used as it is, -5 becomes normal and 1200 is held at 1000, the top of Qt's range.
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
        if (!w || qobject_cast<QMenu*>(w) || qobject_cast<QMenuBar*>(w)) continue;
        w->setFont(ProgramFont(w->font()));
    }
    if (form != MainWindowForSkin()) return;
    static const struct {
        const char* name;
        int index;
        int points;
    } kFixed[] = {{"Label5", -1, 18},   {"Label1", 0, 7},   {"Label1", 1, 7},
                  {"ListView1", -1, 9}, {"Label8", -1, 12}, {"Label9", -1, 8}};
    for (const auto& fixed : kFixed) {
        if (QWidget* w = FindControlWidget(form, QLatin1String(fixed.name), fixed.index)) {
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
