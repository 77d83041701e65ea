/*
 * Moves caption texts between a window's controls and INI files, in both directions. TranslateForm
 * loads the language file once into a Captions object, walks the window's controls and hands each
 * text found to SetControlCaption, with tab strips taking one key per tab. WriteLanguageTemplate
 * walks the same controls the other way, turning what ControlCaption reads into key lines. Both
 * build their keys with ControlKey, so a template line names the same control the translation
 * looks up. ReadLanguageString serves single texts that belong to no control.
 */
#include "translate.h"

#include "controlnames.h"
#include "inifile.h"
#include "inihelpers.h"
#include "lookvalues.h"
#include "programfolder.h"
#include "shellhelpers.h"
#include "texthelpers.h"
#include "writefile.h"

#include <functional>
#include <optional>
#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMetaMethod>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Looked for anywhere in a value, so text around the mark does not turn it into a caption.
const QString kKeep = QStringLiteral("##");
const QString kSection = QStringLiteral("Language");

// Sees properties declared in the control's class; one added at run time with setProperty is not
// found.
bool HasCaptionProperty(const QObject* control) {
    return control->metaObject()->indexOfProperty("Caption") >= 0;
}

// The language file's captions, read once per translation: a window asks
// for hundreds of keys. The reading rules are ReadIniString's.
class Captions {
public:
    explicit Captions(const QString& path) {
        QFile file(path);
        // A file that cannot be opened leaves ini_ as constructed, without an error to the caller.
        if (file.open(QIODevice::ReadOnly)) ini_ = IniFile::fromBytes(file.readAll());
    }
    bool isEmpty() const { return ini_.isEmpty(); }
    // The caption for a key, or nothing when the key is missing or its value
    // asks to keep the designed caption.
    std::optional<QString> operator()(const QString& key) const {
        bool found = false;
        // The found flag, not the text, tells a missing key from one with an empty value: the
        // empty value is returned as a caption and blanks the control.
        const QString value = StripIniNulls(ini_.value(kSection, key, &found));
        if (!found || value.contains(kKeep)) return std::nullopt;
        return value;
    }

private:
    IniFile ini_;
};

// Tab captions of a tab strip, keyed by their number from 1.
void TranslateTabs(const Captions& captions, const QString& keyBase, int count,
                   const std::function<void(int, const QString&)>& setText) {
    // Qt counts tabs from 0 and the keys from 1: with the key base "Form1.Tabs.", tab 0 reads
    // "Form1.Tabs.1".
    for (int i = 0; i < count; ++i) {
        if (const auto value = captions(keyBase + QString::number(i + 1))) setText(i, *value);
    }
}

// Looks the method up by its signature because a plain QWidget does not declare it; a window
// without it is passed over. The direct connection runs it before this function returns.
void RunSetMenuIcons(QWidget* form) {
    const QMetaObject* meta = form->metaObject();
    const int index = meta->indexOfMethod("SetMenuIcons()");
    if (index >= 0) meta->method(index).invoke(form, Qt::DirectConnection);
}

} // namespace

// The "Caption" property is tested first, so a custom control derived from a Qt label or button is
// read through its own property. On false the caption argument is left untouched.
bool ControlCaption(const QObject* control, QString* caption) {
    if (!control) return false;
    if (HasCaptionProperty(control)) {
        *caption = control->property("Caption").toString();
        return true;
    }
    if (auto* label = qobject_cast<const QLabel*>(control)) {
        *caption = label->text();
    } else if (auto* button = qobject_cast<const QAbstractButton*>(control)) {
        *caption = button->text();
    } else if (auto* group = qobject_cast<const QGroupBox*>(control)) {
        *caption = group->title();
    } else if (auto* menu = qobject_cast<const QMenu*>(control)) {
        *caption = menu->title();
    } else if (auto* action = qobject_cast<const QAction*>(control)) {
        *caption = action->text();
    } else {
        return false;
    }
    return true;
}

// Tests the kinds of control in the same order as ControlCaption; keep the two in step, since
// TranslateForm uses the one to decide whether to call the other.
bool SetControlCaption(QObject* control, const QString& caption) {
    if (!control) return false;
    // The result is that of setProperty, so a property that cannot be written gives false.
    if (HasCaptionProperty(control)) return control->setProperty("Caption", caption);
    if (auto* label = qobject_cast<QLabel*>(control)) {
        // A language file is outside text: markup in it is shown, never run
        // (no links, no pictures loaded from paths in a caption).
        label->setTextFormat(Qt::PlainText);
        label->setText(caption);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        // Here and in the group box, menu and action branches below, Qt reads an ampersand in the
        // text as the mark of a keyboard mnemonic, so a caption can change the shortcut letter
        // too.
        button->setText(caption);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(caption);
    } else if (auto* menu = qobject_cast<QMenu*>(control)) {
        menu->setTitle(caption);
    } else if (auto* action = qobject_cast<QAction*>(control)) {
        action->setText(caption);
    } else {
        return false;
    }
    return true;
}

void TranslateForm(QWidget* form, const QString& languageFile) {
    if (!form) return;
    const Captions captions(LanguageFilePath(languageFile));
    // Without any entries the walk over the controls is skipped, but the main window's steps
    // further down still run.
    if (!captions.isEmpty()) {
        const QString formKey = form->objectName() + QLatin1Char('.');
        for (QObject* control : FormControls(form)) {
            // Tab strips are handled before the general case because they hold many captions, each
            // under its own key, and ControlCaption knows only one per control.
            if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
                TranslateTabs(captions, formKey + tabs->objectName() + QLatin1Char('.'), tabs->count(),
                              [tabs](int i, const QString& text) { tabs->setTabText(i, text); });
                continue;
            }
            if (auto* bar = qobject_cast<QTabBar*>(control)) {
                TranslateTabs(captions, formKey + bar->objectName() + QLatin1Char('.'), bar->count(),
                              [bar](int i, const QString& text) { bar->setTabText(i, text); });
                continue;
            }
            QString designed;
            // The text read here is not used; the call only filters out controls without a caption
            // before a key is built for them.
            if (!ControlCaption(control, &designed)) continue;
            if (const auto value = captions(ControlKey(form, control))) SetControlCaption(control, *value);
        }
    }
    if (form->objectName() == QLatin1String("Form1")) {
        // Ratings are numbers in every language.
        static const char* const kRatings[] = {"MHDEN_RATING", "ena_rating",     "dyo_rating",
                                               "tria_rating",  "tessera_rating", "pente_rating"};
        // Runs after the loop, so a language file entry for one of these controls is overwritten:
        // MHDEN_RATING ends as "0" and pente_rating as "5".
        for (int i = 0; i < 6; ++i)
            SetControlCaption(FindControl(form, QLatin1String(kRatings[i])), QString::number(i));
        RunSetMenuIcons(form);
    }
}

// Goes through ReadIniString instead of Captions, which is why the keep mark comes back as
// ordinary text.
QString ReadLanguageString(const QString& key, const QString& defaultValue) {
    return ReadIniString(kSection, key, defaultValue, LanguageFilePath(Current_Language));
}

QString TranslationTemplateFile() {
    return LanguageFilePath(QStringLiteral("english.ini"));
}

void translate_menu_Click() {
    OpenWithAssociatedProgram(TranslationTemplateFile());
}

// Lies directly in the program folder, apart from the file in the Language folder that
// TranslationTemplateFile names.
QString LanguageTemplatePath() {
    return ProgramFolder() + QStringLiteral("/ENGLISH.INI");
}

// Old content and new lines are gathered in memory and written in one go. Nothing is compared with
// the lines already there, so a second run adds every key again. A null window gives false without
// a reason.
bool WriteLanguageTemplate(QWidget* form, const QString& filePath, QString* reason) {
    if (!form) return false;
    // Appended by writing the file anew: a failed write leaves it as it was.
    QByteArray bytes;
    QFile old(filePath);
    if (old.exists()) {
        // An existing file that cannot be read ends the command; going on would replace its
        // content with the new lines alone.
        if (!old.open(QIODevice::ReadOnly)) {
            if (reason) *reason = old.errorString();
            return false;
        }
        bytes = old.readAll();
    }
    for (QObject* control : FormControls(form)) {
        QString caption;
        if (!ControlCaption(control, &caption)) continue;
        // A label "lblTitle" on "Form1" showing "Title" gives the line "Form1.lblTitle=Title".
        bytes += (ControlKey(form, control) + QLatin1Char('=') + caption).toUtf8() + "\r\n";
    }
    return files::WriteFile(filePath, bytes, reason);
}
