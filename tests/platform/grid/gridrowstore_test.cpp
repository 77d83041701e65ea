#include "grid/gridrowstore.h"

#include <gtest/gtest.h>
#include <QRandomGenerator>
#include <vector>

namespace {

// The plain picture of a store that the packed one must always agree with.
struct Reference {
    struct Cell {
        QString text;
        int icon = -1;
        int data = 0;
        QRgb back = 0;
    };
    std::vector<std::vector<Cell>> rows;
    int cols = 0;
};

void expectSame(const GridRowStore& store, const Reference& ref, const char* step) {
    ASSERT_EQ(store.rowCount(), int(ref.rows.size())) << step;
    ASSERT_EQ(store.columnCount(), ref.cols) << step;
    for (int r = 0; r < store.rowCount(); ++r) {
        bool blank = true;
        for (int c = 0; c < ref.cols; ++c) {
            const auto& cell = ref.rows[size_t(r)][size_t(c)];
            ASSERT_EQ(store.text(r, c), cell.text) << step << " row " << r << " col " << c;
            ASSERT_EQ(store.isEmpty(r, c), cell.text.isEmpty()) << step << " row " << r << " col " << c;
            if (store.distinctCount(c) >= 0) {
                ASSERT_EQ(store.distinctText(c, store.distinctOf(r, c)), cell.text) << step;
            }
            ASSERT_EQ(store.icon(r, c), cell.icon) << step << " row " << r << " col " << c;
            ASSERT_EQ(store.itemData(r, c), cell.data) << step << " row " << r << " col " << c;
            ASSERT_EQ(store.backColor(r, c), cell.back) << step << " row " << r << " col " << c;
            if (!cell.text.isEmpty() || cell.icon != -1 || cell.data != 0) blank = false;
        }
        ASSERT_EQ(store.isBlank(r), blank) << step << " row " << r;
    }
}

QString randomText(QRandomGenerator& rng) {
    static const QString pool = QStringLiteral("abc XYZ 019 ÄöÜ ΑΒΓ жзи 日本 ");
    const int pick = int(rng.bounded(0, 200));
    // Mostly short texts, some empty, now and then one larger than a chunk of the store.
    const int len = pick < 20 ? 0 : pick == 199 ? int(rng.bounded(40000, 70000)) : int(rng.bounded(1, 40));
    QString s;
    for (int i = 0; i < len; ++i)
        s.append(pool.at(int(rng.bounded(pool.size()))));
    return s;
}

// Random operations on the store and on the plain table alike, compared now and then.
// `clears`: now and then every row goes.
void randomEdits(GridRowStore& store, Reference& ref, QRandomGenerator& rng, int steps, int checkEvery,
                 bool clears) {
    for (int step = 0; step < steps; ++step) {
        const int op = int(rng.bounded(100));
        const int rows = store.rowCount();
        if (op < 20 || rows == 0) {
            store.appendRow();
            ref.rows.emplace_back(size_t(ref.cols));
        } else if (op < 45) {
            const int r = int(rng.bounded(rows)), c = int(rng.bounded(qMax(1, ref.cols)));
            if (ref.cols == 0) continue;
            const QString t = randomText(rng);
            if (rng.bounded(2)) {
                store.setText(r, c, t);
            } else {
                const QByteArray bytes = t.toUtf8();
                store.setTextUtf8(r, c, bytes.constData(), bytes.size());
            }
            ref.rows[size_t(r)][size_t(c)].text = t;
        } else if (op < 55) {
            const int r = int(rng.bounded(rows)), c = int(rng.bounded(qMax(1, ref.cols)));
            if (ref.cols == 0) continue;
            const int icon = int(rng.bounded(-1, 9));
            store.setIcon(r, c, icon);
            ref.rows[size_t(r)][size_t(c)].icon = icon;
        } else if (op < 59) {
            const int r = int(rng.bounded(rows)), c = int(rng.bounded(qMax(1, ref.cols)));
            if (ref.cols == 0) continue;
            const int v = int(rng.bounded(-3, 6));
            store.setItemData(r, c, v);
            ref.rows[size_t(r)][size_t(c)].data = v;
        } else if (op < 62) {
            const int r = int(rng.bounded(rows)), c = int(rng.bounded(qMax(1, ref.cols)));
            if (ref.cols == 0) continue;
            const QRgb colour = rng.bounded(3) ? qRgb(255, 255, int(rng.bounded(3))) : 0;
            store.setBackColor(r, c, colour);
            ref.rows[size_t(r)][size_t(c)].back = colour;
        } else if (op < 67) {
            const int r = int(rng.bounded(rows + 1));
            store.insertRow(r);
            ref.rows.insert(ref.rows.begin() + r, std::vector<Reference::Cell>(size_t(ref.cols)));
        } else if (op < 72) {
            const int r = int(rng.bounded(rows + 1)), n = int(rng.bounded(0, 3));
            store.insertBlankRows(r, n);
            ref.rows.insert(ref.rows.begin() + r, size_t(n), std::vector<Reference::Cell>(size_t(ref.cols)));
        } else if (op < 77) {
            const int r = int(rng.bounded(rows)), n = int(rng.bounded(1, qMin(3, rows - r) + 1));
            store.removeRows(r, n);
            ref.rows.erase(ref.rows.begin() + r, ref.rows.begin() + r + n);
        } else if (op < 82) {
            std::vector<int> order(static_cast<size_t>(rows));
            for (int i = 0; i < rows; ++i)
                order[size_t(i)] = i;
            for (int i = rows - 1; i > 0; --i)
                std::swap(order[size_t(i)], order[size_t(rng.bounded(i + 1))]);
            store.permute(order);
            std::vector<std::vector<Reference::Cell>> moved;
            for (int i : order)
                moved.push_back(ref.rows[size_t(i)]);
            ref.rows.swap(moved);
        } else if (op < 86 && ref.cols < 8) {
            const int c = int(rng.bounded(ref.cols + 1));
            store.insertColumn(c);
            for (auto& row : ref.rows)
                row.insert(row.begin() + c, Reference::Cell());
            ++ref.cols;
        } else if (op < 89 && ref.cols > 1) {
            const int c = int(rng.bounded(ref.cols));
            store.removeColumn(c);
            for (auto& row : ref.rows)
                row.erase(row.begin() + c);
            --ref.cols;
        } else if (op < 90 && clears) {
            store.clearRows();
            ref.rows.clear();
        }
        if (step % checkEvery == 0) expectSame(store, ref, "random step");
        if (::testing::Test::HasFatalFailure()) return;
    }
}

} // namespace

// Every operation of the packed store, in random order, checked against a plain model:
// the open row, re-packing on a longer or shorter text, in-place edits, column changes,
// reordering, removal and blank rows.
TEST(GridRowStore, AgreesWithAPlainTableThroughRandomEdits) {
    QRandomGenerator rng(20240613);
    GridRowStore store;
    Reference ref;
    for (int i = 0; i < 3; ++i) {
        store.insertColumn(i);
        ++ref.cols;
    }
    randomEdits(store, ref, rng, 4000, 50, true);
    expectSame(store, ref, "end");
}

// The same after a column has stopped pooling (its texts nearly all different) and another
// has pooled hundreds of texts: references of four and two bytes, texts kept per row.
TEST(GridRowStore, AgreesWithAPlainTableWhenColumnsHoldManyTexts) {
    QRandomGenerator rng(977);
    GridRowStore store;
    Reference ref;
    for (int i = 0; i < 3; ++i) {
        store.insertColumn(i);
        ++ref.cols;
    }
    for (int r = 0; r < 5000; ++r) {
        store.appendRow();
        ref.rows.emplace_back(size_t(ref.cols));
        const QString own = QStringLiteral("own text %1").arg(r), shared = QString::number(r % 700);
        store.setText(r, 0, own);
        store.setText(r, 1, shared);
        ref.rows.back()[0].text = own;
        ref.rows.back()[1].text = shared;
    }
    ASSERT_EQ(store.distinctCount(0), -1);
    ASSERT_EQ(store.distinctCount(1), 701);
    randomEdits(store, ref, rng, 1500, 300, false);
    expectSame(store, ref, "end");
}

// A fill that says how many rows it brings: the store makes room for them at once and the
// rows past the end stay blank, whether fewer or more rows than said come, and through the
// edits that follow.
TEST(GridRowStore, AgreesWithAPlainTableAfterAFillThatSaidItsRows) {
    for (const int said : {6000, 100}) {
        SCOPED_TRACE(said);
        QRandomGenerator rng(4711);
        GridRowStore store;
        Reference ref;
        for (int i = 0; i < 3; ++i) {
            store.insertColumn(i);
            ++ref.cols;
        }
        store.expectRows(said);
        for (int r = 0; r < 5000; ++r) {
            store.appendRow();
            ref.rows.emplace_back(size_t(ref.cols));
            const QByteArray own = QStringLiteral("own text %1 é").arg(r).toUtf8();
            const QString shared = QString::number(r % 300);
            store.setTextUtf8(r, 0, own.constData(), own.size());
            store.setText(r, 1, shared);
            ref.rows.back()[0].text = QString::fromUtf8(own);
            ref.rows.back()[1].text = shared;
            if (r % 3 == 0) {
                store.setIcon(r, 2, r % 5);
                store.setItemData(r, 2, r % 4);
                ref.rows.back()[2].icon = r % 5;
                ref.rows.back()[2].data = r % 4;
            }
        }
        ASSERT_EQ(store.distinctCount(0), -1);
        expectSame(store, ref, "filled");
        randomEdits(store, ref, rng, 1500, 300, false);
        expectSame(store, ref, "end");
        store.clearRows();
        store.appendRow();
        EXPECT_TRUE(store.isBlank(0));
    }
}

// A column whose references widen while it holds thousands of rows moves them over the texts
// set next; edits of every kind in the meantime (a row not yet moved rewritten, rows inserted,
// removed, reordered) read back as in the plain table.
TEST(GridRowStore, AgreesWithAPlainTableWhileReferencesWiden) {
    const struct {
        const char* what;
        int distinct; // texts in column 1 before the edits
    } cases[] = {{"one byte to two", 255}, {"two bytes to four", 65535}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QRandomGenerator rng(31337);
        GridRowStore store;
        Reference ref;
        for (int i = 0; i < 3; ++i) {
            store.insertColumn(i);
            ++ref.cols;
        }
        const int rows = std::max(20000, 2 * c.distinct);
        for (int r = 0; r < rows; ++r) {
            store.appendRow();
            ref.rows.emplace_back(size_t(ref.cols));
            const QString shared = QStringLiteral("shared %1").arg((r / 2) % c.distinct);
            store.setText(r, 1, shared);
            ref.rows.back()[1].text = shared;
        }
        ASSERT_EQ(store.distinctCount(1), c.distinct + 1);
        // The next new text widens column 1; the edits after it run while its rows move.
        store.setText(rows - 1, 1, QStringLiteral("the widening text"));
        ref.rows.back()[1].text = QStringLiteral("the widening text");
        randomEdits(store, ref, rng, 40, 1, false);
        randomEdits(store, ref, rng, 600, 100, false);
        expectSame(store, ref, "end");
    }
}

// No call moves what the rows before it hold: over a long fill that said its rows, the most
// any one call moves or places stays a small constant, whatever the column holds: a few
// repeated texts, a growing number of them (references widening to two and four bytes, the
// hash table growing again and again), a text of its own a row (megabytes of text), icons
// and colours. Without the rows said, the texts still never move more than a chunk.
TEST(GridRowStore, NoCallMovesWhatTheRowsBeforeItHold) {
    const struct {
        const char* what;
        bool said;
    } fills[] = {{"a fill that said its rows", true}, {"a fill that did not", false}};
    for (const auto& fill : fills) {
        SCOPED_TRACE(fill.what);
        const int rows = 300000;
        GridRowStore store;
        for (int c = 0; c < 5; ++c)
            store.insertColumn(c);
        if (fill.said) store.expectRows(rows);
        const QRgb yellow = qRgb(255, 255, 192), white = qRgb(255, 255, 255);
        for (int r = 0; r < rows; ++r) {
            store.appendRow();
            store.setText(r, 0, QStringLiteral("Artist %1").arg(r % 100));
            store.setText(r, 1, QStringLiteral("Album %1").arg(r / 2));
            store.setText(r, 2, QStringLiteral("A title of its own, number %1").arg(r));
            store.setIcon(r, 3, r % 2);
            for (int c = 0; c < 5; ++c)
                store.setBackColor(r, c, r % 3 ? white : yellow);
        }
        ASSERT_EQ(store.distinctCount(1), rows / 2 + 1);
        ASSERT_EQ(store.distinctCount(2), -1);
        for (int r : {0, 255, 256, 65535, 131071, 131072, 131073, rows - 1}) {
            ASSERT_EQ(store.text(r, 0), QStringLiteral("Artist %1").arg(r % 100));
            ASSERT_EQ(store.text(r, 1), QStringLiteral("Album %1").arg(r / 2));
            ASSERT_EQ(store.text(r, 2), QStringLiteral("A title of its own, number %1").arg(r));
            ASSERT_EQ(store.icon(r, 3), r % 2);
            ASSERT_EQ(store.backColor(r, 4), r % 3 ? white : yellow);
        }
        const GridRowStore::StepWork most = store.mostInOneStep();
        EXPECT_LE(most.textBytes, size_t(2) << 20);
        if (fill.said) {
            EXPECT_LE(most.elements, size_t(8192));
        }
        // Emptying the list frees nothing row by row.
        store.forgetSteps();
        store.clearRows();
        EXPECT_EQ(store.mostInOneStep().elements, size_t(0));
        EXPECT_EQ(store.backColor(0, 4), QRgb(0));
    }
}

// Texts longer than a chunk of the store (megabytes: a pasted lyric, a corrupt tag) sit beside
// short ones in a column that pools its texts and in one that keeps each row's own, and read
// back whole, also after the list is cleared and filled again into the kept room.
TEST(GridRowStore, TextsLongerThanAChunkReadBackBesideShortOnes) {
    const QString huge = QString(3 * 1024 * 1024 + 17, QLatin1Char('x')) + QStringLiteral("end");
    const QString wide = QString(1536 * 1024, QChar(0x65E5)); // three megabytes of UTF-16
    auto textOf = [&](int r) {
        return r % 1000 == 500 ? huge : r % 1000 == 700 ? wide : QStringLiteral("own %1").arg(r);
    };
    GridRowStore store;
    store.insertColumn(0);
    store.insertColumn(1);
    for (int fill = 0; fill < 2; ++fill) {
        SCOPED_TRACE(fill);
        const int rows = 6000;
        for (int r = 0; r < rows; ++r) {
            store.appendRow();
            store.setText(r, 0, textOf(r)); // nearly all different: kept per row
            store.setText(r, 1, r % 1000 == 500 ? huge : QString::number(r % 10)); // pooled
        }
        ASSERT_EQ(store.distinctCount(0), -1);
        ASSERT_EQ(store.distinctCount(1), 12);
        for (int r = 0; r < rows; ++r) {
            ASSERT_EQ(store.text(r, 0), textOf(r)) << r;
            ASSERT_EQ(store.text(r, 1), r % 1000 == 500 ? huge : QString::number(r % 10)) << r;
        }
        store.clearRows();
    }
}

// Cleared rows leave their room for the next fill of about as many rows, whose cells read as
// written; a fill less than half as long, or an empty list, gives the room back.
TEST(GridRowStore, ClearedRowsKeepTheirRoomForTheNextFillOfTheirSize) {
    GridRowStore store;
    for (int c = 0; c < 2; ++c)
        store.insertColumn(c);
    auto fill = [&](int rows, const char* tag) {
        store.expectRows(rows);
        for (int r = 0; r < rows; ++r) {
            store.appendRow();
            const QByteArray own = QStringLiteral("%1 row %2").arg(QLatin1String(tag)).arg(r).toUtf8();
            store.setTextUtf8(r, 0, own.constData(), own.size());
            store.setText(r, 1, QString::number(r % 7));
            if (r % 2) store.setIcon(r, 1, 3);
        }
    };
    auto expectFilled = [&](int rows, const char* tag) {
        ASSERT_EQ(store.rowCount(), rows);
        for (int r = 0; r < rows; ++r) {
            ASSERT_EQ(store.text(r, 0), QStringLiteral("%1 row %2").arg(QLatin1String(tag)).arg(r));
            ASSERT_EQ(store.text(r, 1), QString::number(r % 7));
            ASSERT_EQ(store.icon(r, 1), r % 2 ? 3 : -1);
            ASSERT_EQ(store.itemData(r, 1), 0);
        }
    };
    fill(200000, "first");
    const size_t full = store.blockBytes();
    store.clearRows();
    EXPECT_EQ(store.rowCount(), 0);
    EXPECT_GT(store.blockBytes(), full / 2); // kept
    fill(150000, "second");
    expectFilled(150000, "second");
    EXPECT_LE(store.blockBytes(), full + full / 4); // the kept room served
    store.clearRows();
    store.expectRows(50000); // less than half: given back before the fill
    EXPECT_LT(store.blockBytes(), 1024 * 1024);
    fill(50000, "third");
    expectFilled(50000, "third");
    store.clearRows();
    store.expectRows(0);
    EXPECT_LT(store.blockBytes(), 64 * 1024);
}

// Rows rewritten again and again with texts of other lengths: the space of the old blocks
// comes back, and no row loses its cells on the way.
TEST(GridRowStore, RewrittenRowsGiveTheirSpaceBack) {
    GridRowStore store;
    store.insertColumn(0);
    store.insertColumn(1);
    for (int r = 0; r < 200; ++r) {
        store.appendRow();
        store.setText(r, 1, QString::number(r));
    }
    for (int round = 0; round < 60; ++round)
        for (int r = 0; r < 200; ++r)
            store.setText(r, 0, QString(2000 + (round % 2) * 1000 + r, QChar('a' + round % 26)));
    size_t live = 0;
    for (int r = 0; r < 200; ++r) {
        ASSERT_EQ(store.text(r, 0), QString(2000 + 1000 + r, QChar('a' + 59 % 26)));
        ASSERT_EQ(store.text(r, 1), QString::number(r));
        live += store.text(r, 0).size() * 2;
    }
    // Written: about 150 MB over the rounds; held: a small multiple of the live rows.
    EXPECT_LT(store.blockBytes(), 3 * live + (20u << 20));
}

// A fill the way the track list does it: add a row, then set its cells in order.
TEST(GridRowStore, RowsFilledInOrderReadBackAfterPacking) {
    GridRowStore store;
    for (int c = 0; c < 4; ++c)
        store.insertColumn(c);
    for (int r = 0; r < 1000; ++r) {
        store.appendRow();
        store.setIcon(r, 0, 1);
        store.setText(r, 1, QStringLiteral("Title %1").arg(r));
        store.setText(r, 2, r % 3 ? QString() : QStringLiteral(" "));
        store.setText(r, 3, QString::number(r));
        store.setItemData(r, 2, r % 6);
    }
    EXPECT_EQ(store.text(0, 1), QStringLiteral("Title 0"));
    EXPECT_EQ(store.text(999, 1), QStringLiteral("Title 999"));
    EXPECT_EQ(store.text(999, 3), QStringLiteral("999"));
    EXPECT_EQ(store.text(3, 2), QStringLiteral(" "));
    EXPECT_EQ(store.text(4, 2), QString());
    EXPECT_EQ(store.icon(500, 0), 1);
    EXPECT_EQ(store.icon(500, 1), -1);
    EXPECT_EQ(store.itemData(505, 2), 505 % 6);
    EXPECT_GT(store.blockBytes(), size_t(0));
}

// The fill's way in: UTF-8 bytes read back exactly as QString::fromUtf8 makes them, the odd
// ones too, and a text set as bytes and as a QString is one distinct text of its column.
TEST(GridRowStore, Utf8TextsReadBackAsFromUtf8MakesThem) {
    const QByteArray cases[] = {
        "",
        "plain ascii",
        "Caf\xc3\xa9 \xc3\xbf",                     // Latin-1 range
        "\xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1", // Greek
        "\xe6\x97\xa5\xe6\x9c\xac",                 // CJK
        "smile \xf0\x9f\x98\x80",                   // outside the BMP
        "\xef\xbb\xbf"
        "after a BOM",
        "bad \xff byte",
        "cut \xc3",
        "overlong \xc0\xaf",
        "surrogate \xed\xa0\x80",
        "noncharacter \xef\xbf\xbe",
        QByteArray("nul\0inside", 10),
        "past \xf4\x90\x80\x80 U+10FFFF",
    };
    GridRowStore store;
    store.insertColumn(0);
    store.insertColumn(1);
    for (const QByteArray& bytes : cases) {
        const int r = store.rowCount();
        store.appendRow();
        store.setTextUtf8(r, 0, bytes.constData(), bytes.size());
        store.setText(r, 1, QString::fromUtf8(bytes));
        const QString expected = QString::fromUtf8(bytes);
        EXPECT_EQ(store.text(r, 0), expected) << bytes.toHex().constData();
        EXPECT_EQ(store.text(r, 0).size(), expected.size()) << bytes.toHex().constData();
        EXPECT_EQ(store.distinctText(0, store.distinctOf(r, 0)), expected);
    }
    // The same texts again, the other way round: nothing new is pooled.
    const int distinct = store.distinctCount(0);
    for (const QByteArray& bytes : cases) {
        const int r = store.rowCount();
        store.appendRow();
        store.setText(r, 0, QString::fromUtf8(bytes));
        store.setTextUtf8(r, 1, bytes.constData(), bytes.size());
    }
    EXPECT_EQ(store.distinctCount(0), distinct);
    EXPECT_EQ(store.distinctCount(1), distinct);
    for (int r = 0; r < store.rowCount(); ++r)
        EXPECT_EQ(store.text(r, 0), store.text(r, 1)) << r;
}

// A list repeats its values: a column of few values holds each once and a cell in a byte or
// two; a column of nearly all different texts keeps each row's text by itself; columns with
// no icons or item data hold none.
TEST(GridRowStore, RepeatedValuesAreHeldOnce) {
    GridRowStore store;
    for (int c = 0; c < 3; ++c)
        store.insertColumn(c);
    const int rows = 50000;
    size_t distinctChars = 0;
    for (int r = 0; r < rows; ++r) {
        store.appendRow();
        store.setText(r, 0, QStringLiteral("A rather long artist name number %1").arg(r % 100));
        const QString title = QStringLiteral("Title of track %1 ÿ").arg(r);
        distinctChars += size_t(title.size());
        store.setText(r, 1, title);
        store.setIcon(r, 2, 1);
    }
    EXPECT_EQ(store.distinctCount(0), 101); // the empty text and the hundred names
    EXPECT_EQ(store.distinctCount(1), -1);
    EXPECT_EQ(store.text(12345, 0), QStringLiteral("A rather long artist name number 45"));
    EXPECT_EQ(store.text(12345, 1), QStringLiteral("Title of track 12345 ÿ"));
    EXPECT_EQ(store.icon(rows - 1, 2), 1);
    // Column 0: a byte a row and the names; column 1: its Latin-1 texts, a header and a
    // four-byte reference each; column 2: two bytes of icon a row. A quarter for growth.
    const size_t tight =
        size_t(rows) * 1 + 100 * 40 + distinctChars + size_t(rows) * (1 + 4) + size_t(rows) * 2;
    EXPECT_LT(store.blockBytes(), tight + tight / 4 + 4096);
}

// Cells of a column that keeps each row's text, written again and again: the space of the
// replaced texts comes back.
TEST(GridRowStore, RewrittenUnpooledCellsGiveTheirSpaceBack) {
    GridRowStore store;
    store.insertColumn(0);
    const int rows = 6000;
    for (int r = 0; r < rows; ++r) {
        store.appendRow();
        store.setText(r, 0, QStringLiteral("first %1").arg(r));
    }
    ASSERT_EQ(store.distinctCount(0), -1);
    for (int round = 0; round < 40; ++round)
        for (int r = 0; r < rows; ++r)
            store.setText(r, 0,
                          QStringLiteral("round %1 row %2 ").arg(round).arg(r) + QString(100, QChar('x')));
    size_t live = 0;
    for (int r = 0; r < rows; ++r) {
        ASSERT_EQ(store.text(r, 0), QStringLiteral("round 39 row %1 ").arg(r) + QString(100, QChar('x')));
        live += size_t(store.text(r, 0).size());
    }
    // Written: 40 rounds of about 750 KB; held: a small multiple of the live texts.
    EXPECT_LT(store.blockBytes(), 3 * live + (2u << 20));
}
