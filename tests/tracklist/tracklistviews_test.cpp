// Saved views: in the main window, saving the column set under a name, the
// file byte for byte, loading it again and at the next start; on the list's
// own host, the question before a view is replaced and the names and files
// that are refused.
#include "appglobals.h"
#include "controls.h"
#include "fieldtable.h"
#include "filebytes.h"
#include "forms.h"
#include "grid/rozadgridcontrol.h"
#include "mainwindow.h"
#include "panefixture.h"
#include "programfolder.h"
#include "tracklistpane.h"
#include "tracklistwindow.h"
#include "viewfile.h"
#include "viewnamedialog.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

using trackfixture::Track;

// The name window, answered with a name (or cancelled) as soon as it shows.
class NameAnswer : public Form11 {
public:
    explicit NameAnswer(const QString& answer, bool ok) : answer_(answer), ok_(ok) {}

protected:
    void showEvent(QShowEvent* e) override {
        Form11::showEvent(e);
        QTimer::singleShot(0, this, [this] {
            if (ok_) {
                Text1->setText(answer_);
                TavButton1_Click();
            } else {
                Forms::Unload(QStringLiteral("Form11"));
            }
        });
    }

private:
    QString answer_;
    bool ok_;
};

// The views folder of the program folder, in the main window or on the list's own host.
template <typename Fixture> class Views : public Fixture {
protected:
    QString viewsFolder() const { return ProgramFolder() + QStringLiteral("/Views"); }
    QByteArray file(const QString& name) const {
        return FileBytes(viewsFolder() + QLatin1Char('/') + name);
    }
    eCombobox* views() const { return this->template control<eCombobox>("Combo5"); }
    // The views the list shows in bold.
    QStringList boldViews() {
        QStringList out;
        for (auto* box : views()->template findChildren<QComboBox*>())
            for (int i = 0; i < box->count(); ++i)
                if (box->itemData(i, Qt::FontRole).template value<QFont>().bold()) out << box->itemText(i);
        return out;
    }
    // Picks a view from the list as the user does.
    void choose(const QString& name) {
        ASSERT_TRUE(views()->FindString(name, true, false));
        this->list().Combo5_Click();
    }
};

class ViewsWindow : public Views<TrackListWindow> {
protected:
    void answer(const QString& name, bool ok = true) {
        Forms::Register(QStringLiteral("Form11"), [name, ok] { return new NameAnswer(name, ok); });
    }
};

// The list started as the main window starts it on a first run's program folder: the views
// listed (the installed Default.vin) and the current one loaded.
class ViewsOnTheList : public Views<FirstRunPaneTest> {
protected:
    void SetUp() override {
        Views<FirstRunPaneTest>::SetUp();
        host_->view = QStringLiteral("Default.vin");
        list().GetViews();
        list().setViewLoadEnabled(true);
        list().ReloadView();
    }
    void answer(const QString& name, bool ok = true) { host_->newViewName = ok ? name : QString(); }
};

QByteArray record(const QString& name, qint32 width, qint16 sort, bool shown) {
    return ViewFile::EncodeRecord({name, width, sort, shown});
}

TEST_F(ViewsWindow, SavedViewIsWrittenByteForByteAndLoadsBack) {
    add({Track{"Waterloo", "Abba", "Waterloo"}});
    showColumns({"Album", "Title", "Artist"});
    grid()->setColumnWidth("Title", 250);
    answer(QStringLiteral("Mine"));
    form->SaveView_Click();
    EXPECT_EQ(CurrentView, QStringLiteral("Mine.vin"));
    // The list names the views without their files' extension, the current one in bold.
    EXPECT_EQ(control<eCombobox>("Combo5")->text(), QStringLiteral("Mine"));
    EXPECT_EQ(control<eCombobox>("Combo5")->ListCount(), 2);
    EXPECT_EQ(boldViews(), QStringList{"Mine"});
    EXPECT_TRUE(list().ViewLoadEnabled());

    QByteArray expected;
    for (const FieldInfo& f : FieldTable) {
        const int at = VisibleFields.indexOf(f.Name);
        expected += record(at < 0 ? f.Name : f.Name + QLatin1Char('@') + QString::number(at),
                           f.Name == QLatin1String("Title") ? 250 : f.Width, f.SortType, at >= 0);
    }
    const QByteArray saved = file(QStringLiteral("Mine.vin"));
    ASSERT_EQ(saved.size(), qsizetype(FieldTable.size()) * 312);
    EXPECT_EQ(saved, expected);
    EXPECT_EQ(saved.mid(0, 2 + 7), QByteArray("\x07\x00Title@1", 9));

    // Other columns, then the saved view again: the same column set and the same file.
    choose(QStringLiteral("Default"));
    EXPECT_EQ(VisibleFields.first(), QStringLiteral("Title"));
    EXPECT_EQ(CurrentView, QStringLiteral("Default.vin"));
    EXPECT_EQ(boldViews(), QStringList{"Default"});
    choose(QStringLiteral("Mine"));
    EXPECT_EQ(VisibleFields, (QStringList{"Album", "Title", "Artist"}));
    EXPECT_EQ(CurrentView, QStringLiteral("Mine.vin"));
    EXPECT_EQ(columnKeys(), (QStringList{"Complete", "Album", "Title", "Artist", "ID"}));
    EXPECT_EQ(titles(), (QStringList{"Waterloo"}));
    for (int i = 0; i < int(FieldTable.size()); ++i)
        EXPECT_EQ(menuItems()[i]->isChecked(), FieldTable[size_t(i)].Visible);
    answer(QStringLiteral("Mine"));
    form->SaveView_Click();
    EXPECT_EQ(file(QStringLiteral("Mine.vin")), saved);

    // The chosen view is the current one at the next start (the name without letter case).
    restart();
    EXPECT_EQ(VisibleFields, (QStringList{"Album", "Title", "Artist"}));
    EXPECT_EQ(control<eCombobox>("Combo5")->text(), QStringLiteral("Mine"));
}

// The view list opened from the keyboard: Down shows the next view in the box, Escape puts back
// the view in force, and leaving the box switches nothing; Enter loads the view the box shows.
TEST_F(ViewsWindow, OnlyEnterOrAClickChoosesAViewEscapeAndLeavingDoNot) {
    add({Track{"Waterloo", "Abba", "Waterloo"}});
    showColumns({"Album", "Title"});
    answer(QStringLiteral("Wide"));
    form->SaveView_Click();
    choose(QStringLiteral("Default"));
    ASSERT_EQ(CurrentView, QStringLiteral("Default.vin"));
    const QStringList defaultColumns = VisibleFields;
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    auto* inner = views()->findChild<QComboBox*>(QStringLiteral("cboUC"));
    ASSERT_TRUE(inner);
    auto openAndDown = [&] {
        views()->setFocus();
        inner->showPopup();
        EXPECT_TRUE(QTest::qWaitFor([&] { return inner->view()->isVisible(); }));
        QTest::keyClick(inner->view(), Qt::Key_Down);
        EXPECT_EQ(views()->text(), QStringLiteral("Wide"));
    };

    openAndDown();
    QTest::keyClick(inner->view(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !inner->view()->isVisible(); }));
    EXPECT_EQ(views()->text(), QStringLiteral("Default"));
    grid()->setFocus(Qt::MouseFocusReason); // the focus leaves the box
    QCoreApplication::processEvents();
    EXPECT_EQ(CurrentView, QStringLiteral("Default.vin"));
    EXPECT_EQ(VisibleFields, defaultColumns);

    openAndDown();
    // A click on the grid while the list is open: the open list takes the press first.
    const QPoint cell =
        grid()->viewport()->mapToGlobal(grid()->visualRect(grid()->model()->index(0, 1)).center());
    QWidget* listWindow = inner->view()->window();
    QTest::mouseClick(listWindow->windowHandle(), Qt::LeftButton, {}, listWindow->mapFromGlobal(cell));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !inner->view()->isVisible(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(views()->text(), QStringLiteral("Default"));
    EXPECT_EQ(CurrentView, QStringLiteral("Default.vin"));
    EXPECT_EQ(VisibleFields, defaultColumns);

    openAndDown();
    QTest::keyClick(inner->view(), Qt::Key_Return);
    EXPECT_EQ(CurrentView, QStringLiteral("Wide.vin"));
    EXPECT_EQ(VisibleFields, (QStringList{"Album", "Title"}));
}

TEST_F(ViewsOnTheList, SavingUnderAnExistingNameAsksFirst) {
    const QByteArray before = file(QStringLiteral("Default.vin"));
    const QStringList& asked = host_->messages;
    host_->answer = false;
    list().SubColumns_menu_Click(fieldIndex("Composer")); // the view to save differs from the stored one
    answer(QStringLiteral("Default"));
    list().SaveView_Click(); // No: the view stays as it was
    EXPECT_EQ(asked,
              (QStringList{QStringLiteral("Save View: The view \"Default\" already exists. Replace it?")}));
    EXPECT_EQ(file(QStringLiteral("Default.vin")), before);
    host_->answer = true;
    list().SaveView_Click(); // Yes: replaced
    EXPECT_EQ(asked.size(), 2);
    EXPECT_NE(file(QStringLiteral("Default.vin")), before);
    answer(QStringLiteral("Fresh"));
    list().SaveView_Click(); // a new name asks nothing
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(QFile::exists(viewsFolder() + QStringLiteral("/Fresh.vin")));
}

TEST_F(ViewsOnTheList, CancelAndBlankNamesWriteNothing) {
    const QStringList before = VisibleFields;
    answer(QStringLiteral("Ignored"), false);
    list().SaveView_Click();
    answer(QStringLiteral("   "));
    list().SaveView_Click();
    EXPECT_EQ(QDir(viewsFolder()).entryList(QDir::Files), (QStringList{"Default.vin"}));
    EXPECT_EQ(views()->ListCount(), 1);
    EXPECT_EQ(VisibleFields, before);
}

TEST_F(ViewsOnTheList, MissingViewsFolderIsCreatedAndNamesStayInIt) {
    ASSERT_TRUE(QDir(viewsFolder()).removeRecursively());
    answer(QStringLiteral("Rock"));
    list().SaveView_Click();
    EXPECT_TRUE(QFile::exists(viewsFolder() + QStringLiteral("/Rock.vin")));
    // A name that would lead elsewhere (pasted past the name window) writes nothing.
    answer(QStringLiteral("../escape"));
    list().SaveView_Click();
    EXPECT_FALSE(QFile::exists(ProgramFolder() + QStringLiteral("/escape.vin")));
    EXPECT_EQ(host_->view, QStringLiteral("Rock.vin"));
    // Loading follows the list's text only inside the folder.
    QFile outside(ProgramFolder() + QStringLiteral("/outside.vin"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write(ViewFile::Write(FieldTable, {}));
    outside.close();
    views()->setText(QStringLiteral("../outside.vin"));
    const QStringList before = VisibleFields;
    list().Combo5_Click();
    EXPECT_EQ(VisibleFields, before);
    EXPECT_EQ(host_->view, QStringLiteral("Rock.vin"));
}

TEST_F(ViewsOnTheList, MalformedViewLeavesTheColumnSetAsItIs) {
    {
        QFile f(viewsFolder() + QStringLiteral("/Broken.vin"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(record(QStringLiteral("Title@7"), 100, 0, true)); // past the one shown column
    }
    views()->Clear();
    list().GetViews(); // loads the current view again
    const QStringList before = VisibleFields;
    const auto table = FieldTable;
    choose(QStringLiteral("Broken"));
    EXPECT_EQ(VisibleFields, before);
    EXPECT_TRUE(FieldTable == table);
    EXPECT_NE(host_->view, QStringLiteral("Broken.vin"));
}

TEST_F(ViewsOnTheList, ViewListIsInNameOrderAndTheStoredNameIsFoundWithoutCase) {
    for (const char* name : {"zeta.vin", "Alpha.VIN", "rock.vin"}) {
        QFile f(viewsFolder() + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ViewFile::Write(FieldTable, VisibleFields));
    }
    host_->view = QStringLiteral("Rock.vin");
    list().setViewLoadEnabled(false);
    views()->Clear();
    list().GetViews();
    list().setViewLoadEnabled(true);
    QStringList listed;
    for (int i = 0; i < views()->ListCount(); ++i) {
        views()->blockSignals(true);
        views()->setListIndex(i);
        listed << views()->text();
        views()->blockSignals(false);
    }
    EXPECT_EQ(listed, (QStringList{"Alpha", "Default", "rock", "zeta"}));
    list().setViewLoadEnabled(false);
    views()->Clear();
    list().GetViews();
    list().setViewLoadEnabled(true);
    EXPECT_EQ(views()->text(), QStringLiteral("rock"));
}

// Another view starts at its first column, the ticks, whatever the list's scroll before.
TEST_F(ViewsOnTheList, AViewChosenWithTheListScrolledRightShowsItsFirstColumn) {
    {
        QFile f(viewsFolder() + QStringLiteral("/Wide.vin"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        auto table = FieldTable;
        for (FieldInfo& field : table)
            field.Width = 150;
        f.write(ViewFile::Write(table, {"Title", "Artist", "Album", "Year", "Genre", "Composer", "Length"}));
    }
    views()->Clear();
    list().GetViews();
    auto* grid = this->template control<RozadGridControl>("RozadGrid1");
    grid->resize(300, 200);
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    ASSERT_GT(grid->horizontalScrollBar()->value(), 0);
    choose(QStringLiteral("Wide"));
    ASSERT_EQ(host_->view, QStringLiteral("Wide.vin"));
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
}

TEST(Form11, NameBoxDropsPathCharactersAndEnterIsOk) {
    auto dialog = std::make_unique<Form11>();
    QTest::keyClicks(dialog->Text1, QStringLiteral(" My/Vi\\ew:*<>| "));
    EXPECT_EQ(dialog->Text1->text(), QStringLiteral(" MyView "));
    dialog->Text1->selectAll();
    dialog->Text1->insert(QStringLiteral("../x|y")); // a paste goes through the same filter
    EXPECT_EQ(dialog->Text1->text(), QStringLiteral("..xy"));
    QTest::keyClick(dialog->Text1, Qt::Key_Return);
    EXPECT_EQ(dialog->Answer().value_or(QString()), QStringLiteral("..xy"));
    auto cancelled = std::make_unique<Form11>();
    QTest::keyClicks(cancelled->Text1, QStringLiteral("Rock"));
    cancelled->TavButton2_Click();
    EXPECT_FALSE(cancelled->Answer());
}

} // namespace
