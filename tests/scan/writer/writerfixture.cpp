/*
 * Gives each test its own catalogue file and writes the MP3 files it needs. SetUp copies the
 * template into the scratch folder and opens the copy as db_; the query helpers all read through
 * db_, so they work only between SetUp and TearDown. WriteMp3 lays a file out in reading order:
 * tag frames, one audio header, zeros, then the ID3v1 block at the very end.
 */
#include "writerfixture.h"

#include "schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace writertest {

namespace {

// Seven bits to a byte, lowest last, so no byte has its top bit set: 200 becomes 00 00 01 48. Only
// 28 bits fit.
QByteArray syncsafe(quint32 v) {
    QByteArray b(4, 0);
    for (int i = 3; i >= 0; --i, v >>= 7)
        b[i] = char(v & 0x7F);
    return b;
}

QByteArray frame(const std::string& id, const std::string& text) {
    QByteArray body(1, char(3)); // UTF-8
    if (id == "COMM") body += QByteArray("eng", 3) + QByteArray(1, 0);
    body += QByteArray::fromStdString(text);
    return QByteArray::fromStdString(id) + syncsafe(quint32(body.size())) + QByteArray(2, 0) + body;
}

// Cuts or pads with zeros to exactly `width` bytes; the cut counts bytes, not characters.
QByteArray field(const std::string& text, int width) {
    QByteArray b = QByteArray::fromStdString(text).left(width);
    b.append(QByteArray(width - b.size(), 0));
    return b;
}

} // namespace

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool WriteMp3(const QString& path, const Mp3& mp3) {
    QByteArray out;
    if (!mp3.v2.empty()) {
        QByteArray frames;
        for (const auto& [id, text] : mp3.v2)
            frames += frame(id, text);
        // The length 6 is given because a zero byte would end the literal early. The size leaves
        // out the ten header bytes.
        out += QByteArray("ID3\x04\x00\x00", 6) + syncsafe(quint32(frames.size())) + frames;
    }
    out += QByteArray("\xFF\xFB\x90\x44", 4);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size()) return false;
    // The audio: zeros, left as a hole for long files.
    if (!f.resize(f.size() + mp3.audioBytes) || !f.seek(f.size())) return false;
    if (mp3.v1) {
        QByteArray tag = "TAG" + field(mp3.v1Title, 30) + field(mp3.v1Artist, 30) + field(mp3.v1Album, 30) +
                         field(mp3.v1Year, 4);
        // 28 + 1 + 1 bytes take the place of the 30-byte comment, so both forms come to 128 bytes.
        if (mp3.v1Track > 0)
            tag += field(mp3.v1Comment, 28) + QByteArray(1, 0) + QByteArray(1, char(mp3.v1Track));
        else
            tag += field(mp3.v1Comment, 30);
        tag += QByteArray(1, char(mp3.v1Genre));
        if (f.write(tag) != 128) return false;
    }
    return true;
}

// One empty catalogue per test program, copied for each test (making one takes a while).
QString TemplateCatalogue() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("template.mmf"));
        catalogue::CreateCatalogue(p);
        return p;
    }();
    return path;
}

void CatalogueTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    root_ = QFileInfo(dir_.path()).canonicalFilePath();
    ASSERT_TRUE(QFile::copy(TemplateCatalogue(), CataloguePath()));
    db_ = dao::DBEngine::OpenDatabase(CataloguePath());
}

void CatalogueTest::TearDown() {
    // db_ is null when SetUp stopped early.
    if (db_) db_->Close();
    db_.reset();
    dao::CloseAllConnections(CataloguePath());
}

std::vector<Row> CatalogueTest::Rows(const QString& sql) {
    std::vector<Row> out;
    auto rs = db_->OpenRecordset(sql);
    while (!rs->Eof()) {
        Row row;
        for (int i = 0; i < rs->Fields().Count(); ++i)
            row[rs->Fields(i).Name()] = rs->Fields(i).Value();
        out.push_back(row);
        rs->MoveNext();
    }
    return out;
}

Row CatalogueTest::FileRow(const QString& path) {
    QString key = path;
    // Matches the stored key, and keeps an apostrophe from ending the SQL text.
    key.replace(QLatin1Char('\''), QLatin1Char('~'));
    const auto rows =
        Rows(QStringLiteral("SELECT * FROM MediaFiles WHERE FriendlyFilePathID = '%1'").arg(key));
    EXPECT_EQ(rows.size(), 1u) << path.toStdString();
    // An empty row lets the test go on; at() on it throws.
    return rows.empty() ? Row() : rows.front();
}

int CatalogueTest::Count(const QString& table) {
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT Count(*) AS N FROM [%1]").arg(table));
    return rs->Value(QStringLiteral("N")).toInt();
}

QStringList CatalogueTest::Column(const QString& table) {
    QStringList out;
    // A lookup table's text column is named after the table.
    for (const Row& row : Rows(QStringLiteral("SELECT * FROM [%1] ORDER BY ID").arg(table)))
        out << row.at(table).toString();
    return out;
}

} // namespace writertest
