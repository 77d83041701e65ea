#include "dao/textorder.h"
#include "grid/gridmodel.h"
#include "grid/gridsorter.h"
#include "grid/gridsortobject.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <QRandomGenerator>
#include <string>
#include <vector>

namespace {

// Columns of the fixture.
enum { kMixed, kFew, kTick, kMany, kNumbers, kId, kColumns };

// Texts that sort differently as text, number and date: case and accents, blanks, numbers
// written as text, dates, non-Latin letters.
const char* const kMixedTexts[] = {"", " ", "abba", "ABBA", "Abba", "Café", "cafe", "CAFE", "café", "10", "9",
                                   "100", "2.5", "03/12", "-1", "+7", "1e3", " 42 ", "2021-03-01",
                                   "2019-12-31 23:59:00", "2021-02-28", "2021-02-28T00:00:00", "not a date",
                                   "ωμέγα", "Ωμέγα", "Жук", "ёлка", "Ёлка", "日本", "本日", "Ça Va Bien",
                                   "L'été Indien", "a b", "a  b", "ß", "ss", "SS", "😀 smile",
                                   // Equal to "abba" but for case and width: told apart by
                                   // the tie-break alone.
                                   "ＡＢＢＡ", "ａｂｂａ", "cafe\u0301"};

// A model of `rows` rows: a mixed column, a column of few values (many ties), a tick icon
// column, a column of nearly all different texts (kept per row by the store), a column of
// numbers as text with blanks, and a unique ID.
void fill(GridModel& model, int rows, quint32 seed) {
    for (int c = 0; c < kColumns; ++c)
        model.insertColumn(c, GridColumn());
    QRandomGenerator rng(seed);
    const int mixed = int(sizeof(kMixedTexts) / sizeof(kMixedTexts[0]));
    for (int r = 0; r < rows; ++r) {
        model.appendRow();
        model.setText(r, kMixed, QString::fromUtf8(kMixedTexts[rng.bounded(mixed)]));
        model.setText(r, kFew, QStringList({"b", "A", "a", "", "B"})[int(rng.bounded(5))]);
        if (rng.bounded(4)) model.setIcon(r, kTick, int(rng.bounded(3)));
        model.setText(r, kMany, QStringLiteral("Name %1 é").arg(rng.bounded(100000)));
        if (rng.bounded(6)) model.setText(r, kNumbers, QString::number(rng.bounded(-500, 5000)));
        model.setText(r, kId, QString::number(r));
    }
}

// The plain sort the ranked one must agree with: every row's own sort key and a stable sort
// comparing them, first key first.
std::vector<QString> referenceOrder(const GridModel& model, const std::vector<GridModel::SortKey>& keys) {
    const int n = model.rows();
    struct Column {
        GridSorter::Kind kind;
        bool descending;
        std::vector<double> numbers;
        std::vector<qint64> dates;
        std::vector<int> icons;
        std::vector<std::string> texts;
    };
    std::vector<Column> columns;
    for (const auto& key : keys) {
        Column k{GridSorter::kindOf(key.type), key.descending, {}, {}, {}, {}};
        for (int r = 0; r < n; ++r) {
            const QString t = model.text(r, key.column);
            switch (k.kind) {
            case GridSorter::Kind::Numeric:
                k.numbers.push_back(GridSorter::numberOf(t));
                break;
            case GridSorter::Kind::Date:
                k.dates.push_back(GridSorter::dateSortValue(t, key.descending));
                break;
            case GridSorter::Kind::Icon:
                k.icons.push_back(model.icon(r, key.column));
                break;
            case GridSorter::Kind::Text:
                k.texts.push_back(dao::TextOrder::instance().sortKey(
                    reinterpret_cast<const char16_t*>(t.utf16()), std::size_t(t.size())));
                break;
            }
        }
        columns.push_back(std::move(k));
    }
    auto cmp = [](auto a, auto b) { return a < b ? -1 : b < a ? 1 : 0; };
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (const Column& k : columns) {
            int r = 0;
            switch (k.kind) {
            case GridSorter::Kind::Numeric:
                r = cmp(k.numbers[size_t(a)], k.numbers[size_t(b)]);
                break;
            case GridSorter::Kind::Date:
                r = cmp(k.dates[size_t(a)], k.dates[size_t(b)]);
                break;
            case GridSorter::Kind::Icon:
                r = cmp(k.icons[size_t(a)], k.icons[size_t(b)]);
                break;
            case GridSorter::Kind::Text:
                r = cmp(k.texts[size_t(a)], k.texts[size_t(b)]);
                break;
            }
            if (k.descending) r = -r;
            if (r) return r < 0;
        }
        return false;
    });
    std::vector<QString> ids;
    for (int r : order)
        ids.push_back(model.text(r, kId));
    return ids;
}

std::vector<QString> ids(const GridModel& model) {
    std::vector<QString> out;
    for (int r = 0; r < model.rows(); ++r)
        out.push_back(model.text(r, kId));
    return out;
}

struct KeysCase {
    const char* name;
    std::vector<GridModel::SortKey> keys;
};

const KeysCase kKeyCases[] = {
    {"mixed as text", {{kMixed, false, GridSort::Default}}},
    {"mixed as text descending", {{kMixed, true, GridSort::Default}}},
    {"mixed as numbers", {{kMixed, false, GridSort::Numeric}}},
    {"mixed as dates descending", {{kMixed, true, 10}}},
    {"few values, then mixed descending",
     {{kFew, false, GridSort::Default}, {kMixed, true, GridSort::Default}}},
    {"ticks descending, numbers, few values descending",
     {{kTick, true, GridSort::Icon}, {kNumbers, false, 1}, {kFew, true, GridSort::Default}}},
    {"many different texts", {{kMany, false, GridSort::Default}}},
    {"many different texts as numbers descending", {{kMany, true, GridSort::Numeric}}},
    {"numbers with blanks, then many descending", {{kNumbers, false, GridSort::Numeric}, {kMany, true, 0}}},
    {"numbers as text", {{kNumbers, false, GridSort::Default}}},
    {"a key on a column that is not there is skipped", {{42, false, 0}, {kFew, true, GridSort::Default}}},
};

} // namespace

// The ranked sort gives exactly the plain sort's order, ties included, for every kind and
// order and for several keys; in one piece and cut into slices at every step.
TEST(GridSorter, GivesThePlainStableSortsOrder) {
    for (const bool sliced : {false, true}) {
        for (const KeysCase& k : kKeyCases) {
            GridModel model;
            fill(model, 9000, 7);
            std::vector<GridModel::SortKey> valid;
            for (const auto& key : k.keys)
                if (key.column < kColumns) valid.push_back(key);
            const std::vector<QString> expected = referenceOrder(model, valid);
            int yields = 0;
            if (sliced) {
                ASSERT_TRUE(model.sort(
                    k.keys, [&] { ++yields; }, std::chrono::nanoseconds(0)));
            } else {
                ASSERT_TRUE(model.sort(k.keys));
            }
            EXPECT_TRUE(ids(model) == expected) << k.name << (sliced ? " (sliced)" : "");
            if (sliced) {
                EXPECT_GT(yields, 0) << k.name;
            }
            // Every row moved whole.
            for (int r = 0; r < model.rows(); r += 97)
                ASSERT_EQ(model.text(r, kMany).isEmpty(), false) << k.name;
        }
    }
    // The fixture does what it says: the many-texts column is kept per row, the others pooled.
    GridModel model;
    fill(model, 9000, 7);
    EXPECT_EQ(model.store().distinctCount(kMany), -1);
    EXPECT_GT(model.store().distinctCount(kMixed), 0);
    EXPECT_GT(model.store().distinctCount(kNumbers), 2048); // more than one run to merge
}

// "nan" parses as a number that compares with none; it sorts with the texts that hold no
// number, before every number.
TEST(GridSorter, NotANumberSortsAsNoNumber) {
    GridModel model;
    for (int c = 0; c < kColumns; ++c)
        model.insertColumn(c, GridColumn());
    const QStringList values = {"5", "nan", "", "-3", "NaN", "x"};
    for (int r = 0; r < values.size(); ++r) {
        model.appendRow();
        model.setText(r, kMixed, values[r]);
    }
    model.sort({{kMixed, false, GridSort::Numeric}});
    QStringList got;
    for (int r = 0; r < model.rows(); ++r)
        got << model.text(r, kMixed);
    EXPECT_EQ(got, QStringList({"nan", "", "NaN", "x", "-3", "5"}));
}

// The rows change in a yield (a cell edited, a row removed, a row added): the sort starts
// again and its order is that of the rows as they are at its end. A sort asked for in a yield
// is refused.
TEST(GridSorter, RowsChangedInAYieldAreSortedAsTheyEndUp) {
    struct Change {
        const char* name;
        std::function<void(GridModel&)> apply;
    };
    const Change changes[] = {
        {"cell edited", [](GridModel& m) { m.setText(3, kMixed, QStringLiteral("ZZZ changed")); }},
        {"icon changed", [](GridModel& m) { m.setIcon(3, kTick, 2); }},
        {"row removed", [](GridModel& m) { m.removeRow(10); }},
        {"row added",
         [](GridModel& m) {
             m.appendRow();
             m.setText(m.rows() - 1, kMixed, QStringLiteral("aaa new"));
             m.setText(m.rows() - 1, kId, QStringLiteral("new"));
         }},
    };
    const std::vector<GridModel::SortKey> keys = {{kTick, false, GridSort::Icon},
                                                  {kMixed, false, GridSort::Default}};
    for (const Change& change : changes) {
        GridModel model;
        fill(model, 3000, 11);
        int yields = 0;
        bool nestedRefused = false;
        ASSERT_TRUE(model.sort(
            keys,
            [&] {
                if (++yields == 3) {
                    change.apply(model);
                    nestedRefused = !model.sort(keys) && model.sorting();
                }
            },
            std::chrono::nanoseconds(0)));
        EXPECT_TRUE(nestedRefused) << change.name;
        EXPECT_FALSE(model.sorting());
        EXPECT_TRUE(ids(model) == referenceOrder(model, keys)) << change.name;
        // Sorting the result again changes nothing: it was sorted as the rows ended up.
        const std::vector<QString> once = ids(model);
        model.sort(keys);
        EXPECT_TRUE(ids(model) == once) << change.name;
    }
}

// Rows changing in every yield cannot keep a sort from ending: after three tries it runs in
// one piece.
TEST(GridSorter, EndsThoughEveryYieldChangesTheRows) {
    GridModel model;
    fill(model, 3000, 5);
    int yields = 0;
    ASSERT_TRUE(model.sort(
        {{kMany, true, GridSort::Default}},
        [&] {
            ++yields;
            model.setText(yields % model.rows(), kFew, QString::number(yields));
        },
        std::chrono::nanoseconds(0)));
    EXPECT_GE(yields, 3);
    EXPECT_TRUE(ids(model) == referenceOrder(model, {{kMany, true, GridSort::Default}}));
}
