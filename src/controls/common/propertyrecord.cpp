/*
 * Keeps a control's settings as text and converts them at the edges: ValueToText on writing,
 * TextToValue on reading, in the type of the caller's default. A null text stands for "none",
 * while an empty text is a real value. SaveToFile and LoadFromFile put a file around ToText and
 * FromText, which escape and unescape the values so that each entry stays on one line. Entries are
 * found by a linear search, and their order survives saving and loading.
 */
#include "common/propertyrecord.h"

#include "writefile.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QImage>

namespace {

constexpr const char* kPicturePrefix = "png:";

// Works one character at a time and doubles a backslash already in the text: C:\new is stored as
// C:\\new, so it does not come back with a line break in it.
QString Escape(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString Unescape(QStringView s) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        QChar c = s[i];
        // A single backslash at the very end has nothing to escape and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == s.size()) {
            out += c;
            continue;
        }
        // The character after the backslash is consumed here, so the second of two backslashes is
        // not taken for the start of another escape. For an unknown escape only the backslash is
        // dropped: \q gives q.
        QChar n = s[++i];
        if (n == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (n == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else if (n == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else
            out += n;
    }
    return out;
}

} // namespace

int PropertyRecord::IndexOf(const QString& key) const {
    for (int i = 0; i < entries_.size(); ++i)
        if (entries_[i].key.compare(key, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Guards the line format for WriteProperty and FromText: an '=' would move the split, a line break
// would cut the entry in two, and outer blanks would be lost because FromText trims keys.
bool PropertyRecord::ValidKey(const QString& key) {
    if (key.trimmed().isEmpty() || key != key.trimmed()) return false;
    for (QChar c : key)
        if (c == QLatin1Char('=') || c.category() == QChar::Other_Control) return false;
    return true;
}

QString PropertyRecord::ValueToText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        // 17 significant digits are enough to bring a double back exactly when the text is read.
        return QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QString:
        // An empty string must not come out as null, since WriteProperty refuses null text as a
        // value without a text form.
        return value.toString().isNull() ? QString(QLatin1String("")) : value.toString();
    case QMetaType::QFont:
        return value.value<QFont>().toString();
    case QMetaType::QImage: {
        // A picture as PNG in base64; a missing picture has no text form.
        const QImage image = value.value<QImage>();
        QByteArray png;
        QBuffer buffer(&png);
        if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
            return QString();
        return QLatin1String(kPicturePrefix) + QString::fromLatin1(png.toBase64());
    }
    default:
        return QString();
    }
}

std::optional<QVariant> PropertyRecord::TextToValue(const QString& text, const QVariant& like) {
    bool ok = false;
    const QString t = text.trimmed();
    switch (like.typeId()) {
    case QMetaType::Bool: {
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return QVariant(true);
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return QVariant(false);
        // Numbers are taken for Booleans too: 0 is false, 1 and -1 are true.
        const qlonglong n = t.toLongLong(&ok);
        if (ok) return QVariant(n != 0);
        return std::nullopt;
    }
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong: {
        const qlonglong n = t.toLongLong(&ok);
        if (!ok) return std::nullopt;
        QVariant v(n);
        if (!v.convert(like.metaType())) return std::nullopt;
        return v;
    }
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        // Colours may have been written signed (a system colour as a negative
        // 32-bit number): keep the bit pattern.
        qulonglong n = t.toULongLong(&ok);
        if (!ok) {
            const qlonglong s = t.toLongLong(&ok);
            if (!ok) return std::nullopt;
            // For example, -2147483633 becomes 0x8000000F (2147483663); the mask clears the sign
            // bits that the 64-bit number carries above bit 31.
            n = qulonglong(s) & 0xFFFFFFFFull;
        }
        QVariant v(n);
        if (!v.convert(like.metaType())) return std::nullopt;
        return v;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = t.toDouble(&ok);
        if (!ok) return std::nullopt;
        QVariant v(d);
        v.convert(like.metaType());
        return v;
    }
    case QMetaType::QString:
        // The untrimmed text is returned, since blanks around a string belong to the value.
        return QVariant(text);
    case QMetaType::QFont: {
        QFont f;
        if (!f.fromString(t)) return std::nullopt;
        return QVariant(f);
    }
    case QMetaType::QImage: {
        if (!t.startsWith(QLatin1String(kPicturePrefix))) return std::nullopt;
        const QByteArray png = QByteArray::fromBase64(t.mid(int(qstrlen(kPicturePrefix))).toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        QImage image;
        // Bad base64 decodes to an empty array because of the abort option, so damaged text and
        // data that is no PNG are both refused here.
        if (png.isEmpty() || !image.loadFromData(png, "PNG")) return std::nullopt;
        return QVariant(image);
    }
    default:
        return std::nullopt;
    }
}

QVariant PropertyRecord::ReadProperty(const QString& key, const QVariant& defaultValue) const {
    const int i = IndexOf(key);
    if (i < 0) return defaultValue;
    if (!defaultValue.isValid()) return QVariant(entries_[i].text);
    std::optional<QVariant> v = TextToValue(entries_[i].text, defaultValue);
    return v ? *v : defaultValue;
}

bool PropertyRecord::WriteProperty(const QString& key, const QVariant& value, const QVariant& defaultValue) {
    if (!ValidKey(key)) return false;
    const QString text = ValueToText(value);
    if (text.isNull()) return false;
    if (defaultValue.isValid()) {
        // Compare in the default's type, so 0 written against 0u is "equal".
        std::optional<QVariant> asDefault = TextToValue(text, defaultValue);
        // Both sides are compared as text after conversion to the default's type, so 1 written
        // against the default True counts as equal and leaves no entry. Text that does not convert
        // to that type is stored as it stands.
        if (asDefault && ValueToText(*asDefault) == ValueToText(defaultValue)) {
            Remove(key);
            return true;
        }
    }
    // An existing entry keeps its place and the spelling of its key; only the text is replaced.
    const int i = IndexOf(key);
    if (i >= 0)
        entries_[i].text = text;
    else
        entries_.push_back({key, text});
    return true;
}

bool PropertyRecord::Remove(const QString& key) {
    const int i = IndexOf(key);
    if (i < 0) return false;
    entries_.remove(i);
    return true;
}

QStringList PropertyRecord::Keys() const {
    QStringList keys;
    for (const Entry& e : entries_)
        keys << e.key;
    return keys;
}

QString PropertyRecord::Text(const QString& key) const {
    const int i = IndexOf(key);
    return i < 0 ? QString() : entries_[i].text;
}

QByteArray PropertyRecord::ToText() const {
    QString out;
    for (const Entry& e : entries_)
        out += e.key + QLatin1Char('=') + Escape(e.text) + QLatin1Char('\n');
    return out.toUtf8();
}

PropertyRecord PropertyRecord::FromText(const QByteArray& text) {
    PropertyRecord rec;
    const QString all = QString::fromUtf8(text);
    for (QStringView line : QStringView(all).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Covers both a line without '=' (-1) and one that begins with it (0).
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed().toString();
        if (!ValidKey(key)) continue;
        // Only the first '=' splits, so a=b=c has the key a and the value b=c. Blanks in the value
        // are kept.
        const QString value = Unescape(line.mid(eq + 1));
        const int i = rec.IndexOf(key);
        if (i >= 0)
            rec.entries_[i].text = value;
        else
            rec.entries_.push_back({key, value});
    }
    return rec;
}

bool PropertyRecord::SaveToFile(const QString& path, QString* error) const {
    return files::WriteFile(path, ToText(), error);
}

std::optional<PropertyRecord> PropertyRecord::LoadFromFile(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.errorString();
        return std::nullopt;
    }
    if (f.size() > MaxFileSize) {
        if (error) *error = QStringLiteral("File too large");
        return std::nullopt;
    }
    // One byte more than allowed is asked for, so a file that grew after the size check, or whose
    // size was reported too small, is still refused.
    const QByteArray data = f.read(MaxFileSize + 1);
    if (data.size() > MaxFileSize) {
        if (error) *error = QStringLiteral("File too large");
        return std::nullopt;
    }
    return FromText(data);
}

// Order counts: the same pairs in another order are unequal. Keys are compared without regard to
// case, texts exactly.
bool PropertyRecord::operator==(const PropertyRecord& other) const {
    if (entries_.size() != other.entries_.size()) return false;
    for (int i = 0; i < entries_.size(); ++i)
        if (entries_[i].key.compare(other.entries_[i].key, Qt::CaseInsensitive) != 0 ||
            entries_[i].text != other.entries_[i].text)
            return false;
    return true;
}
