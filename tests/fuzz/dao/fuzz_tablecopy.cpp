// Feeds arbitrary values (an older catalogue can hold any bytes in any column) to the engine's
// copy of a table into a table of other column types. A row either goes in whole, each value as
// its column takes it (a text no longer than its column, a whole number, a date or the text kept),
// or the range is refused with a catalogue error and nothing of it is written.
#include "dao/dao.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

namespace {

QTemporaryDir& scratch() {
    static QTemporaryDir dir;
    return dir;
}

void make(const QString& path, const QString& columns) {
    QFile::remove(path);
    dao::RemoveLogFiles(path);
    auto db = dao::DBEngine::CreateDatabase(path);
    db->Execute(QStringLiteral("CREATE TABLE T (ID COUNTER PRIMARY KEY, %1)").arg(columns),
                dao::dbFailOnError);
    db->Close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    static int argc = 1;
    static char name[] = "fuzz_tablecopy";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    const QString source = scratch().filePath(QStringLiteral("source.mmf"));
    const QString target = scratch().filePath(QStringLiteral("target.mmf"));
    make(source, QStringLiteral("A MEMO, B TEXT(255), C DOUBLE, D TEXT(255), E LONG"));
    make(target, QStringLiteral("A TEXT(10), B LONG, C BIGINT, D DATETIME, E TEXT(255), F TEXT(12)"));

    // The parts of the input between NUL bytes are the row's texts; the first eight bytes the number.
    const QList<QByteArray> parts =
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
    double number = 0;
    if (size >= sizeof number) std::memcpy(&number, data, sizeof number);
    {
        auto db = dao::DBEngine::OpenDatabase(source);
        auto rs = db->OpenRecordset(QStringLiteral("T"), dao::dbOpenTable);
        rs->AddNew();
        const char* const columns[] = {"A", "B", "D"};
        for (int k = 0; k < 3; ++k)
            if (k < parts.size()) rs->SetValue(QLatin1String(columns[k]), QString::fromUtf8(parts[k]));
        if (std::isfinite(number)) rs->SetValue(QStringLiteral("C"), number);
        rs->SetValue(QStringLiteral("E"), qlonglong(size));
        rs->Update();
        db->Close();
    }

    auto from = dao::DBEngine::OpenDatabase(source);
    auto to = dao::DBEngine::OpenDatabase(target);
    bool copied = false;
    {
        dao::TableCopy copy(*to, *from);
        copy.ConvertText(QStringLiteral("T"), QStringLiteral("D"), [](const QVariant& v) -> QVariant {
            const QDate date = QDate::fromString(v.toString().trimmed(), QStringLiteral("dd/MM/yyyy"));
            return date.isValid() ? QVariant(date) : v;
        });
        if (!copy.CanCopy(QStringLiteral("T"), QStringLiteral("T"))) std::abort();
        const auto keys = copy.KeyRange(QStringLiteral("T"));
        if (!keys || keys->first != 1 || keys->last != 1) std::abort();
        try {
            copied = copy.CopyRows(QStringLiteral("T"), QStringLiteral("T"), 1, 1) == 1;
        } catch (const dao::DaoError&) {
        }
    }
    auto rs = to->OpenRecordset(QStringLiteral("SELECT * FROM T"));
    if (!copied) {
        if (!rs->Eof()) std::abort(); // a refused range leaves nothing
    } else {
        if (rs->Eof() || rs->Value(QStringLiteral("ID")).toLongLong() != 1) std::abort();
        if (rs->Value(QStringLiteral("A")).toString().size() > 10) std::abort();
        const QVariant c = rs->Value(QStringLiteral("C"));
        if (!c.isNull() && c.typeId() != QMetaType::LongLong) std::abort();
        if (rs->Value(QStringLiteral("E")).toString() != QString::number(size)) std::abort();
        if (!rs->Value(QStringLiteral("F")).isNull()) std::abort();
    }
    rs->Close();
    to->Close();
    from->Close();
    return 0;
}
