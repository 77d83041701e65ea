// The category tree built from a real catalogue in each of the nine modes:
// node keys, texts, pictures, the fixed nodes' looks, and the link columns
// the node clicks use.
#include "categorytree.h"
#include "dao/dao.h"
#include "schema.h"
#include "trackfixture.h"
#include "tree/vbaltreeview.h"
#include "treemodes.h"

#include <gtest/gtest.h>
#include <map>
#include <QTemporaryDir>

namespace {

using trackfixture::Track;

class CategoryTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = dir_.filePath(QStringLiteral("music.mmf"));
        catalogue::CreateCatalogue(path_);
        db_ = dao::DBEngine::OpenDatabase(path_);
        data_.SetDatabaseName(path_);
    }
    void TearDown() override {
        data_.CloseDatabase();
        db_->Close();
    }

    qint32 id(const char* table, const char* value) {
        return trackfixture::LookupId(*db_, QLatin1String(table), QLatin1String(value));
    }
    void build(int mode, CategoryTree::Children children = CategoryTree::Children::OnDemand) {
        CategoryTree(tree_, data_, parent_, child_)
            .Build(mode, TreeModes::All()[size_t(mode)].text, {"L200", "NoArtist", "NoAlbum", "All"},
                   children);
    }
    // Two bands' tracks over three albums, years, formats and composers, and a track without
    // artist or album.
    static std::vector<Track> bandTracks() {
        return {Track{"Yesterday", "Beatles", "Help", "1965", "Rock", "Lennon", "MP3"},
                Track{"Help", "Beatles", "Help", "1965", "Rock", "Lennon", "MP3"},
                Track{"Something", "Beatles", "Abbey Road", "1969", "Rock", "Harrison", "FLAC"},
                Track{"Blue", "Abba", "Blue", "1974", "Pop", "Unknown", "MP3"},
                Track{"Alone", "Unknown", "Unknown", "1974", "Pop", "Unknown", "OGG"}};
    }
    // Whether the view draws the expand mark of the top-level node at `index` (from 1).
    bool marked(int index) { return tree_.model()->hasChildren(tree_.model()->index(index - 1, 0)); }
    // Names equal but for case and accents, Greek, a second album of the same name for one
    // artist added after the first, a track whose album text differs in case from its lookup
    // row, a track with no album and no artist link.
    void addMixedCatalogue() {
        const std::vector<qint32> ids = trackfixture::AddTracks(
            *db_, {
                      Track{"Eins", "Ärzte", "Greatest Hits", "1998", "Punk", "Farin", "MP3"},
                      Track{"Zwei", "Ärzte", "Ωδή", "1998", "Punk", "Farin", "FLAC"},
                      Track{"Drei", "ärzte", "Greatest Hits", "2001", "Punk", "Bela", "MP3"},
                      Track{"Song", "Abba", "Greatest Hits", "1975", "Pop", "Benny", "MP3"},
                      Track{"Ode", "Σαββόπουλος", "ωδή", "1975", "Λαϊκό", "Benny", "OGG"},
                      Track{"Four", "Abba", "Arrival", "1976", "Pop", "Benny", "MP3"},
                      Track{"Five", "Abba", "arrival", "1976", "Pop", "Benny", "MP3"},
                      Track{"Émile", "Émile", "Été", "1976", "Chanson", "Unknown", "WMA"},
                      Track{"Blank", "Abba", "", "1976", "Pop", "Unknown", "MP3"},
                  });
        auto album = db_->OpenRecordset(QStringLiteral("SELECT * FROM [Album]"));
        album->AddNew();
        album->SetValue(QStringLiteral("Album"), QStringLiteral("Greatest Hits"));
        const qint32 second = album->Fields(QStringLiteral("ID")).Value().toInt();
        album->Update();
        db_->Execute(
            QStringLiteral("UPDATE [MediaFiles] SET AlbumID = %1 WHERE ID = %2").arg(second).arg(ids[0]));
        db_->Execute(
            QStringLiteral("UPDATE [MediaFiles] SET Album = 'GREATEST HITS' WHERE ID = %1").arg(ids[2]));
        db_->Execute(QStringLiteral("UPDATE [MediaFiles] SET AlbumID = Null, ArtistID = Null WHERE ID = %1")
                         .arg(ids[8]));
    }
    // "key text image" for the top level, children indented under their parent.
    QStringList nodes() {
        QStringList out;
        for (int i = 1; i <= tree_.Nodes().Count(); ++i) {
            vbalTreeNode* n = tree_.Nodes().Item(i);
            out << QStringLiteral("%1 %2 %3").arg(n->Key(), n->Text()).arg(n->Image());
            EXPECT_EQ(n->SelectedImage(), n->Image());
            for (int c = 1; c <= n->Children().Count(); ++c) {
                vbalTreeNode* k = n->Children().Item(c);
                out << QStringLiteral("  %1 %2 %3").arg(k->Key(), k->Text()).arg(k->Image());
                EXPECT_EQ(k->SelectedImage(), k->Image());
            }
        }
        return out;
    }

    QTemporaryDir dir_;
    QString path_;
    std::shared_ptr<dao::Database> db_;
    dao::DataControl data_;
    vbalTreeView tree_;
    QString parent_ = QStringLiteral("before");
    QString child_ = QStringLiteral("before");
};

TEST_F(CategoryTreeTest, EmptyCatalogueShowsTheFixedNodesOnly) {
    build(0);
    EXPECT_EQ(nodes(), (QStringList{"last_200 L200 5", "without_artist NoArtist 5", "without_album NoAlbum 5",
                                    "all_database All 5"}));
    EXPECT_EQ(tree_.Nodes().Item(1)->ForeColor(), QColor(0x80, 0xFF, 0x80));
    EXPECT_TRUE(tree_.Nodes().Item(1)->Bold());
    EXPECT_EQ(tree_.Nodes().Item(2)->ForeColor(), QColor(0xFF, 0x80, 0x40));
    EXPECT_EQ(tree_.Nodes().Item(3)->ForeColor(), QColor(0xFF, 0x80, 0x40));
    EXPECT_FALSE(tree_.Nodes().Item(2)->Bold());
    EXPECT_EQ(tree_.Nodes().Item(4)->ForeColor(), QColor(Qt::white));
    EXPECT_TRUE(tree_.Nodes().Item(4)->Bold());
    // No lookup rows: the parent link column is left as it was; the children's are set.
    EXPECT_EQ(parent_, QStringLiteral("ArtistID"));
    EXPECT_EQ(child_, QStringLiteral("AlbumID"));
}

TEST_F(CategoryTreeTest, EveryModeListsItsCategoriesAndTheirChildren) {
    trackfixture::AddTracks(*db_, bandTracks());
    const QString beatles = QString::number(id("Artist", "Beatles")),
                  abba = QString::number(id("Artist", "Abba")),
                  unknownArtist = QString::number(id("Artist", "Unknown"));
    const QString help = QString::number(id("Album", "Help")),
                  abbey = QString::number(id("Album", "Abbey Road")),
                  blue = QString::number(id("Album", "Blue")),
                  unknownAlbum = QString::number(id("Album", "Unknown"));
    const QStringList fixed = {"last_200 L200 5", "without_artist NoArtist 5", "without_album NoAlbum 5",
                               "all_database All 5"};

    build(0); // Artist+Album: artists (image 1), their albums by name (image 3)
    EXPECT_EQ(nodes(), (fixed + QStringList{
                                    "@" + abba + " Abba 1",
                                    "  @" + abba + "_" + blue + " Blue 3",
                                    "@" + beatles + " Beatles 1",
                                    "  @" + beatles + "_" + abbey + " Abbey Road 3",
                                    "  @" + beatles + "_" + help + " Help 3",
                                    "@" + unknownArtist + " Unknown 1",
                                    "  @" + unknownArtist + "_" + unknownAlbum + " Unknown 3",
                                }));
    EXPECT_EQ(parent_, QStringLiteral("ArtistID"));
    EXPECT_EQ(child_, QStringLiteral("AlbumID"));

    build(5); // Genre: no children, and the child link column stays
    EXPECT_EQ(nodes(), (fixed + QStringList{"@" + QString::number(id("Genre", "Pop")) + " Pop 2",
                                            "@" + QString::number(id("Genre", "Rock")) + " Rock 2"}));
    EXPECT_EQ(parent_, QStringLiteral("GenreID"));
    EXPECT_EQ(child_, QStringLiteral("AlbumID"));

    build(3); // Composer+Album: categories image 2, album children image 3
    const QString lennon = QString::number(id("Composer", "Lennon"));
    QStringList n = nodes();
    EXPECT_TRUE(n.contains("@" + lennon + " Lennon 2"));
    EXPECT_TRUE(n.contains("  @" + lennon + "_" + help + " Help 3"));
    EXPECT_EQ(child_, QStringLiteral("AlbumID"));

    build(2); // Album+Artist: albums image 3, artist children image 1
    n = nodes();
    EXPECT_TRUE(n.contains("@" + help + " Help 3"));
    EXPECT_TRUE(n.contains("  @" + help + "_" + beatles + " Beatles 1"));
    EXPECT_EQ(parent_, QStringLiteral("AlbumID"));
    EXPECT_EQ(child_, QStringLiteral("ArtistID"));

    struct Mode {
        int mode;
        const char *table, *value, *parent;
    } others[] = {{1, "Format", "FLAC", "FormatID"},
                  {4, "Year", "1965", "YearID"},
                  {6, "Genre", "Rock", "GenreID"},
                  {7, "Title", "S", "TitleID"},
                  {8, "ArtistFirstLetter", "B", "ArtistFirstLetterID"}};
    for (const Mode& m : others) {
        SCOPED_TRACE(m.mode);
        build(m.mode);
        const QString category = QString::number(id(m.table, m.value));
        n = nodes();
        EXPECT_TRUE(n.contains("@" + category + " " + m.value + " 2")) << qPrintable(n.join('\n'));
        EXPECT_TRUE(n.contains("  @" + category + "_" + beatles + " Beatles 1")) << qPrintable(n.join('\n'));
        EXPECT_EQ(parent_, QLatin1String(m.parent));
        EXPECT_EQ(child_, QStringLiteral("ArtistID"));
    }
}

// What each mode's queries and link columns do: a click on a category lists the tracks that
// hold its text in the column the mode's name begins with, and a click on a child those of them
// that also hold the child's text.
TEST_F(CategoryTreeTest, EachNodeListsTheTracksThatHoldItsTexts) {
    std::vector<Track> tracks = bandTracks();
    tracks.push_back(Track{"Bang", "Abba", "Help", "1976", "Pop", "Lennon", "OGG"}); // another's album
    trackfixture::AddTracks(*db_, tracks);
    const auto textOf = [](const Track& t, const QString& part) {
        const std::map<QString, QString> texts = {{"Artist", t.artist},
                                                  {"Album", t.album},
                                                  {"Composer", t.composer},
                                                  {"Year", t.year},
                                                  {"Genre", t.genre},
                                                  {"Format", t.format},
                                                  {"Title First Letter", t.title.left(1).toUpper()},
                                                  {"Artist First Letter", t.artist.left(1).toUpper()}};
        const auto it = texts.find(part);
        return it == texts.end() ? QStringLiteral("<no such part: %1>").arg(part) : it->second;
    };
    const auto listed = [&](const QString& key, const QString& modeText) {
        const TreeNodeFilter filter = TreeNodeFilter::ForKey(key, parent_, child_, modeText);
        QStringList titles;
        for (auto rs = db_->OpenRecordset(QStringLiteral("SELECT Title FROM [MediaFiles]") + filter.where);
             !rs->Eof(); rs->MoveNext())
            titles << rs->Fields(0).Value().toString();
        titles.sort();
        return titles;
    };
    for (int mode = 0; mode < TreeModes::Count(); ++mode) {
        const QString modeText = TreeModes::All()[size_t(mode)].text;
        SCOPED_TRACE(qPrintable(modeText));
        build(mode, CategoryTree::Children::AllAtOnce);
        QString first, second;
        TreeModes::SplitModeText(modeText, &first, &second);
        int categorised = 0;
        for (int i = 1; i <= tree_.Nodes().Count(); ++i) {
            vbalTreeNode* category = tree_.Nodes().Item(i);
            if (!category->Key().startsWith(QLatin1Char('@'))) continue;
            QStringList expected;
            for (const Track& t : tracks)
                if (textOf(t, first) == category->Text()) expected << t.title;
            expected.sort();
            categorised += int(expected.size());
            EXPECT_EQ(listed(category->Key(), modeText), expected) << qPrintable(category->Text());
            EXPECT_EQ(category->Children().Count() > 0, !second.isEmpty()) << qPrintable(category->Text());
            for (int c = 1; c <= category->Children().Count(); ++c) {
                vbalTreeNode* child = category->Children().Item(c);
                QStringList inChild;
                for (const Track& t : tracks)
                    if (textOf(t, first) == category->Text() && textOf(t, second) == child->Text())
                        inChild << t.title;
                inChild.sort();
                EXPECT_EQ(listed(child->Key(), modeText), inChild)
                    << qPrintable(category->Text() + QLatin1Char('/') + child->Text());
            }
        }
        EXPECT_EQ(categorised, int(tracks.size())); // every track under one category
    }
}

// The children as a query per top-level node lists them (the tree's former way): the tree,
// built from one query, must show the same nodes in the same order.
TEST_F(CategoryTreeTest, ChildrenMatchAQueryPerParentNode) {
    addMixedCatalogue();

    for (int mode = 0; mode < TreeModes::Count(); ++mode) {
        const TreeMode& m = TreeModes::All()[size_t(mode)];
        SCOPED_TRACE(qPrintable(m.text));
        build(mode);
        const QStringList built = nodes();
        QStringList expected;
        QString first, second;
        TreeModes::SplitModeText(m.text, &first, &second);
        const int childImage = TreeModes::CategoryIconIndex(second) - 1;
        for (int i = 1; i <= tree_.Nodes().Count(); ++i) {
            vbalTreeNode* n = tree_.Nodes().Item(i);
            expected << QStringLiteral("%1 %2 %3").arg(n->Key(), n->Text()).arg(n->Image());
            if (i < 5 || m.childId.isEmpty()) continue;
            auto rs = db_->OpenRecordset(
                TreeModes::ChildQuery(m.childId, m.childName, m.parentLink, n->Key().mid(1)));
            for (; !rs->Eof(); rs->MoveNext())
                expected << QStringLiteral("  %1_%2 %3 %4")
                                .arg(n->Key(), rs->Fields(0).Value().toString(),
                                     rs->Fields(1).Value().toString())
                                .arg(childImage);
        }
        EXPECT_EQ(built.join(QLatin1Char('\n')).toStdString(),
                  expected.join(QLatin1Char('\n')).toStdString());
        EXPECT_GT(built.size(), 4);
    }
}

TEST_F(CategoryTreeTest, CategoriesWithoutTracksHaveNoChildrenAndBadModesOnlyFixedNodes) {
    trackfixture::AddTracks(*db_, {Track{"One", "Abba", "Gold"}});
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM [Artist]"));
    rs->AddNew();
    rs->SetValue(QStringLiteral("Artist"), QStringLiteral("Zappa"));
    rs->Update();
    build(0);
    vbalTreeNode* zappa = tree_.Nodes().Item(QStringLiteral("@") + QString::number(id("Artist", "Zappa")));
    EXPECT_EQ(zappa->Children().Count(), 0);
    CategoryTree(tree_, data_, parent_, child_).Build(9, QStringLiteral("Nothing"), {"a", "b", "c", "d"});
    EXPECT_EQ(tree_.Nodes().Count(), 4);
}

// The children made on demand are those the build of all of them at once makes, in every
// mode; until then only the top level is made, and the nodes that will have children show
// the expand mark.
TEST_F(CategoryTreeTest, OnDemandGivesTheNodesOfABuildOfAllAtOnce) {
    addMixedCatalogue();
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM [Artist]"));
    rs->AddNew();
    rs->SetValue(QStringLiteral("Artist"), QStringLiteral("Zappa")); // no tracks
    rs->Update();

    for (int mode = 0; mode < TreeModes::Count(); ++mode) {
        SCOPED_TRACE(qPrintable(TreeModes::All()[size_t(mode)].text));
        const QString parentBefore = parent_, childBefore = child_;
        build(mode, CategoryTree::Children::AllAtOnce);
        const QStringList all = nodes();
        const QString parentAll = parent_, childAll = child_;
        std::vector<bool> hasChildren;
        for (int i = 1; i <= tree_.Nodes().Count(); ++i)
            hasChildren.push_back(tree_.Nodes().Item(i)->Children().Count() > 0);

        parent_ = parentBefore;
        child_ = childBefore;
        build(mode);
        const int top = tree_.Nodes().Count();
        // The top level: the mode's lookup rows in the order of its query.
        QStringList rows;
        for (auto rs = db_->OpenRecordset(TreeModes::All()[size_t(mode)].rootQuery); !rs->Eof();
             rs->MoveNext())
            rows << "@" + rs->Fields(QStringLiteral("ID")).Value().toString() + " " +
                        rs->Fields(1).Value().toString();
        QStringList shown;
        for (int i = 5; i <= top; ++i)
            shown << tree_.Nodes().Item(i)->Key() + " " + tree_.Nodes().Item(i)->Text();
        EXPECT_EQ(shown, rows);
        EXPECT_EQ(tree_.NodeCount(), top); // no child made yet
        for (int i = 1; i <= top; ++i)
            EXPECT_EQ(marked(i), hasChildren[size_t(i - 1)]) << qPrintable(tree_.Nodes().Item(i)->Key());
        EXPECT_EQ(nodes().join('\n').toStdString(), all.join('\n').toStdString());
        EXPECT_EQ(parent_, parentAll);
        EXPECT_EQ(child_, childAll);
    }
}

// A child's key finds the child before its parent has been opened (a click's filter, a node
// chosen again); only that parent's children are read.
TEST_F(CategoryTreeTest, AChildsKeyFindsItBeforeItsParentIsOpened) {
    trackfixture::AddTracks(*db_,
                            {Track{"Help", "Beatles", "Help"}, Track{"Something", "Beatles", "Abbey Road"},
                             Track{"Blue", "Abba", "Blue"}});
    build(0);
    const QString beatles = "@" + QString::number(id("Artist", "Beatles"));
    const QString help = beatles + "_" + QString::number(id("Album", "Help"));
    const int before = tree_.NodeCount();
    ASSERT_TRUE(tree_.Nodes().Exists(help));
    vbalTreeNode* node = tree_.Nodes().Item(help);
    EXPECT_EQ(node->Text(), QStringLiteral("Help"));
    EXPECT_EQ(node->Image(), 3);
    EXPECT_EQ(node->Parent()->Key(), beatles);
    EXPECT_EQ(tree_.NodeCount(), before + 2);
    // Abba's album under the Beatles is no node; nor is a key that is no number.
    EXPECT_FALSE(tree_.Nodes().Exists(beatles + "_" + QString::number(id("Album", "Blue"))));
    EXPECT_FALSE(tree_.Nodes().Exists("@x_1"));
    EXPECT_EQ(tree_.NodeCount(), before + 2);
}

// The children are read when they are first needed: a catalogue changed after the build
// gives its children of that moment. The top level stays as built (a rebuild shows a new
// category), as it did before.
TEST_F(CategoryTreeTest, ChildrenReadAfterTheCatalogueChangedAreItsCurrentOnes) {
    const std::vector<qint32> ids =
        trackfixture::AddTracks(*db_, {Track{"Help", "Beatles", "Help"}, Track{"Blue", "Abba", "Blue"}});
    build(0);
    trackfixture::AddTracks(
        *db_, {Track{"Let It Be", "Beatles", "Let It Be"}, Track{"Peaches", "Zappa", "Hot Rats"}});
    db_->Execute(QStringLiteral("DELETE FROM [MediaFiles] WHERE ID = %1").arg(ids[1]));

    vbalTreeNode* beatles = tree_.Nodes().Item("@" + QString::number(id("Artist", "Beatles")));
    ASSERT_EQ(beatles->Children().Count(), 2);
    EXPECT_EQ(beatles->Children().Item(1)->Text(), QStringLiteral("Help"));
    EXPECT_EQ(beatles->Children().Item(2)->Text(), QStringLiteral("Let It Be"));
    // Abba lost its only track: no children, and the mark goes once that is known.
    const QString abbaKey = "@" + QString::number(id("Artist", "Abba"));
    EXPECT_EQ(tree_.Nodes().Item(abbaKey)->Children().Count(), 0);
    EXPECT_FALSE(marked(tree_.IndexOf(tree_.Nodes().Item(abbaKey)).row() + 1));
    EXPECT_FALSE(tree_.Nodes().Exists("@" + QString::number(id("Artist", "Zappa"))));
}

} // namespace
