/*
 * Reads colours from a skin file and puts them on the named controls of the main window. A value
 * travels as a 32-bit OLE colour from ParseColorValue to a setter, which picks the place the
 * control keeps it: a Qt property, a member listed in a table here, or a palette role. The getters
 * look in the same places, so one control's colour can be copied to another. ApplySkinToForm
 * depends on this and on its order, since many controls take the colour that an earlier step has
 * just set.
 */
#include "skin.h"

#include "combobox/ecombobox.h"
#include "common/olecolor.h"
#include "controlnames.h"
#include "inihelpers.h"
#include "lookvalues.h"
#include "toolbar/mctoolbar.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QMetaProperty>
#include <QPalette>
#include <QPointer>
#include <QStatusBar>
#include <QWidget>

namespace {

// A QPointer turns null when the window is destroyed, so MainWindowForSkin then falls back to its
// search instead of returning a dangling pointer.
QPointer<QWidget> g_mainWindow;

// How a control shows its colours: a list-like control (grid, tree, list,
// text box) paints its content with Base and Text; others fill with Window.
enum class Kind { Auto, List };

bool HasProperty(const QObject* control, const char* name) {
    // Sees only properties declared with Q_PROPERTY; dynamic ones are not part of the meta-object.
    return control->metaObject()->indexOfProperty(name) >= 0;
}

// Colours of the program's own controls that keep them as members rather
// than Qt properties, by the names the skin procedure uses.
template <class Control> struct MemberColor {
    const char* name;
    // Pointers to the setter and getter let one lookup by name serve every colour of the class;
    // both must belong to the colour named.
    void (Control::*set)(OleColor);
    OleColor (Control::*get)() const;
};

const MemberColor<eCombobox> kComboColors[] = {
    {"NormalBackColor", &eCombobox::setNormalBackColor, &eCombobox::NormalBackColor},
    {"FocusBackColor", &eCombobox::setFocusBackColor, &eCombobox::FocusBackColor},
    {"NormalGrooveBackColor", &eCombobox::setNormalGrooveBackColor, &eCombobox::NormalGrooveBackColor},
    {"FocusGrooveBackColor", &eCombobox::setFocusGrooveBackColor, &eCombobox::FocusGrooveBackColor},
    {"NormalFontColor", &eCombobox::setNormalFontColor, &eCombobox::NormalFontColor},
};

const MemberColor<McToolBar> kToolBarColors[] = {
    {"BackColor", &McToolBar::setBackColor, &McToolBar::BackColor},
    {"BackGradientCol", &McToolBar::setBackGradientCol, &McToolBar::BackGradientCol},
    {"ForeColor", &McToolBar::setForeColor, &McToolBar::ForeColor},
};

template <class Control, std::size_t N>
const MemberColor<Control>* FindMember(const MemberColor<Control> (&table)[N], const char* name) {
    // The match is exact, letter case included.
    for (const auto& entry : table)
        if (qstrcmp(entry.name, name) == 0) return &entry;
    return nullptr;
}

bool SetMemberColor(QObject* control, const char* name, std::uint32_t value) {
    if (auto* combo = qobject_cast<eCombobox*>(control)) {
        // The setter returns nothing, so the comma operator calls it and then makes the result
        // true. A name missing from the table ends in false below.
        if (const auto* m = FindMember(kComboColors, name)) return (combo->*m->set)(value), true;
    } else if (auto* bar = qobject_cast<McToolBar*>(control)) {
        if (const auto* m = FindMember(kToolBarColors, name)) return (bar->*m->set)(value), true;
    }
    return false;
}

// The reading side of SetMemberColor over the same tables. HasColor also uses it to ask whether
// the colour exists at all, so an entry there needs a working getter.
std::optional<std::uint32_t> MemberColorValue(const QObject* control, const char* name) {
    if (auto* combo = qobject_cast<const eCombobox*>(control)) {
        if (const auto* m = FindMember(kComboColors, name)) return (combo->*m->get)();
    } else if (auto* bar = qobject_cast<const McToolBar*>(control)) {
        if (const auto* m = FindMember(kToolBarColors, name)) return (bar->*m->get)();
    }
    return std::nullopt;
}

bool HasColor(const QObject* control, const char* name) {
    return control && (HasProperty(control, name) || MemberColorValue(control, name).has_value());
}

// Auto recognises Qt's own scrolling, text, spin and combo widgets. Kind::List is for callers who
// know that a control paints its content with Base though its class does not show it.
bool IsListKind(const QWidget* w, Kind kind) {
    return kind == Kind::List || qobject_cast<const QAbstractScrollArea*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w);
}

// Changes one role in a copy of the widget's palette, so the other roles stay. Setting the palette
// also marks the widget with WA_SetPalette, the mark that KeepOwnColors looks for.
bool SetPaletteColor(QObject* control, QPalette::ColorRole role, std::uint32_t value, bool fill) {
    auto* w = qobject_cast<QWidget*>(control);
    if (!w) return false;
    QPalette p = w->palette();
    p.setColor(role, OleColors::ToQColor(value));
    w->setPalette(p);
    // A plain child widget does not paint its own Window colour unless asked to; without this the
    // parent would show through.
    if (fill) w->setAutoFillBackground(true);
    return true;
}

std::optional<std::uint32_t> PaletteColor(const QObject* control, QPalette::ColorRole role) {
    auto* w = qobject_cast<const QWidget*>(control);
    if (!w) return std::nullopt;
    return OleColors::FromQColor(w->palette().color(role));
}

// A BackColor of the control's own goes before the palette, so for a McToolBar this ends in its
// setter and the palette is left alone. Only without one does the kind decide between Base and
// Window.
bool SetBack(QObject* control, std::uint32_t value, Kind kind) {
    if (!control) return false;
    if (HasColor(control, "BackColor")) return SetColorProperty(control, "BackColor", value);
    auto* w = qobject_cast<QWidget*>(control);
    if (!w) return false;
    if (IsListKind(w, kind)) return SetPaletteColor(w, QPalette::Base, value, false);
    return SetPaletteColor(w, QPalette::Window, value, true);
}

// Must choose the same place as SetBack for the same kind; otherwise copying a colour between
// controls would read a role that was never set.
std::optional<std::uint32_t> Back(const QObject* control, Kind kind) {
    if (!control) return std::nullopt;
    if (HasColor(control, "BackColor")) return ColorProperty(control, "BackColor");
    auto* w = qobject_cast<const QWidget*>(control);
    if (!w) return std::nullopt;
    return PaletteColor(w, IsListKind(w, kind) ? QPalette::Base : QPalette::Window);
}

bool SetFore(QObject* control, std::uint32_t value, Kind kind) {
    if (!control) return false;
    if (HasColor(control, "ForeColor")) return SetColorProperty(control, "ForeColor", value);
    auto* w = qobject_cast<QWidget*>(control);
    if (!w) return false;
    // Text is the partner of Base and WindowText that of Window, so the choice has to match the
    // one in SetBack. No fill is needed for a text colour.
    return SetPaletteColor(w, IsListKind(w, kind) ? QPalette::Text : QPalette::WindowText, value, false);
}

// The colours of the current skin file, read one key at a time.
class SkinReader {
public:
    explicit SkinReader(QString path) : path_(std::move(path)) {}
    // Gives nothing when ParseColorValue rejects the text read, which lets ApplySkinToForm leave
    // that colour as it is.
    std::optional<std::uint32_t> operator()(const char* key) const {
        return ParseColorValue(
            ReadIniString(QStringLiteral("Colors"), QLatin1String(key), QStringLiteral("0"), path_));
    }

private:
    QString path_;
};

// The window's menu bar and status bar keep the desktop's colours, as they
// would as system controls, rather than inherit the skin's window colour
// (black text on a dark window otherwise). A bar given colours of its own
// keeps them. The status bar may be the window's own panel strip StatusBar1.
void KeepOwnColors(QWidget* main) {
    const QPalette desktop = QApplication::palette();
    // Only direct children are looked at for the bars, while StatusBar1 is looked for at any
    // depth. If it turns up both ways, the second visit is skipped because the first has set its
    // palette.
    QList<QWidget*> bars = main->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    if (QWidget* panels = main->findChild<QWidget*>(QStringLiteral("StatusBar1"))) bars << panels;
    for (QWidget* bar : bars) {
        const bool panels = bar->objectName() == QLatin1String("StatusBar1");
        if (!panels && !qobject_cast<QMenuBar*>(bar) && !qobject_cast<QStatusBar*>(bar)) continue;
        // Also true for bars handled in an earlier run, so applying another skin leaves them as
        // they are.
        if (bar->testAttribute(Qt::WA_SetPalette)) continue;
        // Roles set explicitly on the bar are no longer inherited, so the window's new colour does
        // not reach them; the remaining roles stay as they were.
        QPalette p = bar->palette();
        for (auto role : {QPalette::Window, QPalette::WindowText, QPalette::Button, QPalette::ButtonText,
                          QPalette::Base, QPalette::Text})
            p.setColor(role, desktop.color(role));
        bar->setPalette(p);
    }
}

} // namespace

void SetMainWindowForSkin(QWidget* mainWindow) {
    g_mainWindow = mainWindow;
}

// The registered window comes first; without one, any top-level window named "Form1" serves. The
// result is null when neither exists, and callers have to check for that.
QWidget* MainWindowForSkin() {
    if (g_mainWindow) return g_mainWindow;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("Form1")) return w;
    }
    return nullptr;
}

std::optional<std::uint32_t> ParseColorValue(const QString& text) {
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok, 10);
    // Accepts the signed and the unsigned way of writing 32 bits: "-2147483633" and "2147483663"
    // both give 0x8000000F. "4294967296" is one too large and gives nothing, as do empty text and
    // hexadecimal.
    if (!ok || n < -2147483648LL || n > 0xFFFFFFFFLL) return std::nullopt;
    return static_cast<std::uint32_t>(n);
}

bool SetBackColor(QObject* control, std::uint32_t value) {
    return SetBack(control, value, Kind::Auto);
}

std::optional<std::uint32_t> BackColor(const QObject* control) {
    return Back(control, Kind::Auto);
}

bool SetForeColor(QObject* control, std::uint32_t value) {
    return SetFore(control, value, Kind::Auto);
}

// Reads where SetForeColor writes: the control's own ForeColor first, then Text or WindowText by
// its type.
std::optional<std::uint32_t> ForeColor(const QObject* control) {
    if (!control) return std::nullopt;
    if (HasColor(control, "ForeColor")) return ColorProperty(control, "ForeColor");
    auto* w = qobject_cast<const QWidget*>(control);
    if (!w) return std::nullopt;
    return PaletteColor(w, IsListKind(w, Kind::Auto) ? QPalette::Text : QPalette::WindowText);
}

bool SetColorProperty(QObject* control, const char* name, std::uint32_t value) {
    if (!control) return false;
    const QMetaObject* meta = control->metaObject();
    const int index = meta->indexOfProperty(name);
    // Controls without a Qt property of that name may still hold the colour as a member; if
    // neither is found, the result is false.
    if (index < 0) return SetMemberColor(control, name, value);
    const QMetaProperty prop = meta->property(index);
    // The value is converted to suit the property's declared type, because a large unsigned value
    // does not fit a signed 32-bit property: 0x8000000F is written there as -2147483633.
    switch (prop.metaType().id()) {
    case QMetaType::QColor:
        return prop.write(control, OleColors::ToQColor(value));
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::LongLong:
        return prop.write(control, QVariant::fromValue(qulonglong(value)));
    default:
        // Signed 32-bit colour values keep the system-colour bit as the sign.
        return prop.write(control, QVariant::fromValue(qint32(value)));
    }
}

std::optional<std::uint32_t> ColorProperty(const QObject* control, const char* name) {
    if (!control) return std::nullopt;
    if (!HasProperty(control, name)) return MemberColorValue(control, name);
    const QVariant v = control->property(name);
    if (v.metaType().id() == QMetaType::QColor) return OleColors::FromQColor(v.value<QColor>());
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok) return std::nullopt;
    // The cast undoes the sign, so -2147483633 comes back as 0x8000000F and a value survives the
    // trip through SetColorProperty.
    return static_cast<std::uint32_t>(n);
}

// The window passed in is not used: the colours go to the main window whichever window asks. The
// skin's name and path are recorded before that window is looked up, so they hold the new skin
// even when there is nothing to colour yet.
void ApplySkinToForm(QWidget* /*form*/, const QString& skinFile) {
    CurrentSkin = skinFile;
    CurrentSkinPath = SkinFilePath(skinFile);
    QWidget* main = MainWindowForSkin();
    if (!main) return;
    const SkinReader read(CurrentSkinPath);
    // A control that is not found comes back as null; the setters and getters accept null and do
    // nothing, so the remaining steps still run.
    auto control = [main](const char* name, int index = -1) {
        return FindControl(main, QLatin1String(name), index);
    };
    // Each colour is set only when its key reads as a number; the copies
    // that follow take whatever colour the source control has then.
    auto setBack = [](QObject* c, std::optional<std::uint32_t> v, Kind kind = Kind::Auto) {
        if (v) SetBack(c, *v, kind);
    };
    auto setFore = [](QObject* c, std::optional<std::uint32_t> v, Kind kind = Kind::Auto) {
        if (v) SetFore(c, *v, kind);
    };
    auto setProp = [](QObject* c, const char* name, std::optional<std::uint32_t> v) {
        if (v) SetColorProperty(c, name, *v);
    };

    KeepOwnColors(main);
    setBack(main, read("window"));
    // Copies the colour the window has after the line above, so the two must stay in this order;
    // the same goes for the other copies below.
    setBack(control("Picture5"), Back(main, Kind::Auto));

    QObject* tree = control("vbalTreeView1");
    setBack(tree, read("Tree"), Kind::List);
    setFore(tree, read("tree.ForeColor"), Kind::List);
    QObject* grid = control("RozadGrid1");
    setBack(grid, read("grid.Color1"), Kind::List);
    // The grid's second colour is the background of every other row.
    if (const auto v = read("grid.Color2")) SetPaletteColor(grid, QPalette::AlternateBase, *v, false);
    setFore(grid, read("grid.ForeColor"), Kind::List);

    QObject* searchBar = control("Picture8");
    setBack(searchBar, read("Picture8"));
    // Read after the bar has been coloured, so both panels match it even when the skin gives it no
    // usable colour.
    const auto searchBarBack = Back(searchBar, Kind::Auto);
    setBack(control("Picture7"), searchBarBack);
    setBack(control("Picture9"), searchBarBack);

    QObject* combo2 = control("Combo2");
    QObject* combo5 = control("Combo5");
    QObject* combo3 = control("Combo3");
    setProp(combo2, "NormalBackColor", read("Combo2.BackColor"));
    // Without a focus colour of its own in the skin, the combo looks the same focused or not.
    // Copying back from the control, not from the file, keeps the two equal when the key does not
    // parse.
    setProp(combo2, "FocusBackColor", ColorProperty(combo2, "NormalBackColor"));
    setProp(combo2, "NormalGrooveBackColor", Back(searchBar, Kind::Auto));
    setProp(combo2, "FocusGrooveBackColor", ColorProperty(combo2, "NormalGrooveBackColor"));
    setProp(combo5, "NormalBackColor", read("Combo2.BackColor"));
    // Combo5 copies its focus, focus groove and font colours from Combo2, so Combo2 has to be
    // finished with each of them first. If Combo2 is not found, these copies are skipped.
    setProp(combo5, "FocusBackColor", ColorProperty(combo2, "NormalBackColor"));
    setProp(combo5, "NormalGrooveBackColor", Back(searchBar, Kind::Auto));
    setProp(combo5, "FocusGrooveBackColor", ColorProperty(combo2, "NormalGrooveBackColor"));
    setProp(combo2, "NormalFontColor", read("Combo2.ForeColor"));
    setProp(combo5, "NormalFontColor", ColorProperty(combo2, "NormalFontColor"));
    setProp(combo3, "NormalBackColor", read("searchcombo.BackColor"));
    // Unlike the other two combos, this one has a focus colour of its own in the skin. The key's
    // spelling is part of the skin file format and must stay as it is.
    setProp(combo3, "FocusBackColor", read("searchcombo.focusbackolor"));
    setProp(combo3, "NormalGrooveBackColor", Back(searchBar, Kind::Auto));
    setProp(combo3, "FocusGrooveBackColor", ColorProperty(combo3, "NormalGrooveBackColor"));
    setProp(combo3, "NormalFontColor", read("searchcombo.ForeColor"));

    QObject* playList = control("ListView1");
    setBack(playList, read("ListView.BackColor"), Kind::List);
    setFore(playList, read("ListView.ForeColor"), Kind::List);
    // Asked for as a list, so that the copy reads the Base role just written and not Window.
    setBack(control("Picture10"), Back(playList, Kind::List));

    setBack(control("Picture1"), read("Picture1.BackColor"));
    QObject* artistArea = control("Frame3");
    setBack(artistArea, read("Picture1.BackColor"));

    QObject* lyrics = control("Text2");
    setBack(lyrics, read("tracklyrics.BackColor"), Kind::List);
    setFore(lyrics, read("tracklyrics.ForeColor"), Kind::List);

    for (int index : {0, 4, 7}) {
        QObject* field = control("Text30", index);
        // The fields take the background of the area around them, hence Frame3 has to be coloured
        // before this loop. List makes it their Base, the role text boxes paint with.
        setBack(field, Back(artistArea, Kind::Auto), Kind::List);
        setFore(field, read("Text30.ForeColor"), Kind::List);
    }

    // The captions beside the artist fields and the artist photo's
    // placeholders lie on the same dark panels as the fields: they take the
    // fields' text colour (black on the panels otherwise).
    for (int index = 0; index <= 7; ++index)
        setFore(control("Label30", index), read("Text30.ForeColor"));
    for (int index : {1, 2})
        setFore(control("lbWait", index), read("Text30.ForeColor"));

    setFore(control("Label8"), read("tracktime"));
    setFore(control("Label5"), read("tracktime")); // the other display of the position
    setFore(control("Label9"), read("tracktitle"));
    setFore(control("Label15"), read("albumtitle"));

    QObject* toolbar = control("McToolBar1");
    setProp(toolbar, "BackColor", read("MCTOOLBAR.1"));
    setProp(toolbar, "BackGradientCol", read("MCTOOLBAR.2"));
}
