// The track list's controls: made on the main window's surfaces in the
// window's creation order (which is the order of the keyboard focus and of
// the language files' keys), and connected to their handlers.
#include "tracklistpane.h"

#include "button/tavbutton.h"
#include "combobox/ecombobox.h"
#include "datetexts.h"
#include "grid/rozadgridcontrol.h"
#include "tracklisthost.h"
#include "tree/vbaltreeview.h"

#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTextEdit>
#include <QTimer>

namespace {

template <typename T> T* named(T* object, const char* name) {
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// Clicks on the pictures that open the Edit Track window.
class PictureClicks : public QObject {
public:
    PictureClicks(TrackListPane* pane, const TrackListPanels& panels)
        : QObject(pane), pane_(pane), panels_(panels) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonRelease ||
            static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        if (watched == panels_.Image3)
            pane_->Image3_Click();
        else if (watched == panels_.Image1 || watched == panels_.Image5)
            pane_->show_artist_info_Click();
        return false;
    }

private:
    TrackListPane* pane_;
    TrackListPanels panels_;
};

} // namespace

void TrackListPanels::SetText30(int index, const QString& text) const {
    if (index < 0 || index >= 8 || !Text30[index]) return;
    if (auto* line = qobject_cast<QLineEdit*>(Text30[index])) {
        line->setText(text);
        line->setCursorPosition(0); // a long name shows its start, not its end
    }
    if (auto* box = qobject_cast<QTextEdit*>(Text30[index])) box->setPlainText(text);
}

TrackListPane::TrackListPane(TrackListHost& host, QObject* parent) : QObject(parent), host_(host) {}

TrackListPane::~TrackListPane() = default;

void TrackListPane::CreateTreeControls(QWidget* mainArea) {
    Combo1 = named(new QComboBox(mainArea), "Combo1");
    vbalTreeView1 = named(new vbalTreeView(mainArea), "vbalTreeView1");
    vbalTreeView1->viewport()->setMouseTracking(true);
}

void TrackListPane::CreateGrid(QWidget* mainArea) {
    RozadGrid1 = named(new RozadGridControl(mainArea), "RozadGrid1");
    RozadGrid1->setGridLines(false);
    RozadGrid1->viewport()->setMouseTracking(true);
    // Date columns sort by the dates their texts show, in the format of the day.
    RozadGrid1->setDateReader([this](const QString& text) -> std::optional<qint64> {
        const auto date = ReadDateTextAnyFormat(text, host_.DateFormat());
        if (!date) return std::nullopt;
        return date->toJulianDay();
    });
}

void TrackListPane::CreateSearchControls(QWidget* searchBox) {
    Combo2 = named(new eCombobox(searchBox), "Combo2");
    Combo3 = named(new eCombobox(searchBox), "Combo3");
    // The search history offers, as the user types, only the searches that text may become.
    Combo3->setOfferOnlyMatches(true);
    TavButton1 = named(new TavButton(searchBox), "TavButton1");
    TavButton1->setCaption(QStringLiteral("Search"));
}

void TrackListPane::CreateViewControls(QWidget* viewBox) {
    Combo5 = named(new eCombobox(viewBox), "Combo5");
    TavButton3 = named(new TavButton(viewBox), "TavButton3");
    TavButton3->setCaption(QString());
    TavButton3->setToolTipText(QStringLiteral("Save Current View as ..."));
}

void TrackListPane::CreateHistoryList(QWidget* parent) {
    Combo6 = named(new QComboBox(parent), "Combo6");
    Combo6->hide();
}

TrackListControls TrackListPane::Controls() const {
    TrackListControls c;
    c.Combo1 = Combo1;
    c.vbalTreeView1 = vbalTreeView1;
    c.RozadGrid1 = RozadGrid1;
    c.Combo2 = Combo2;
    c.Combo3 = Combo3;
    c.TavButton1 = TavButton1;
    c.Combo5 = Combo5;
    c.TavButton3 = TavButton3;
    c.Combo6 = Combo6;
    return c;
}

void TrackListPane::Connect(const TrackListPanels& panels, const vbalImageList& treeIcons) {
    panels_ = panels;
    connect(TavButton1, &TavButton::Click, this, &TrackListPane::QuickSearch_Click);
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this](int) { Combo1_Click(); });

    vbalTreeView1->setImageList(treeIcons);
    connect(vbalTreeView1, &vbalTreeView::NodeClick, this,
            [this](vbalTreeNode* node) { vbalTreeView1_NodeClick(node); });

    connect(RozadGrid1, &RozadGridControl::ColumnClick, this,
            [this](int col) { RozadGrid1_ColumnClick(col); });
    connect(RozadGrid1, &RozadGridControl::MouseDown, this,
            [this](int button, int shift, int x, int y) { RozadGrid1_CheckCellClick(button, shift, x, y); });
    connect(RozadGrid1, &RozadGridControl::DblClick, this,
            [this](int row, int col) { RozadGrid1_DblClick(row, col); });
    // The side panels read the catalogue for the row the selection rests on, not for each row
    // the keys pass over (Space and Down through ten thousand rows read none of them).
    panelsRest_ = new QTimer(this);
    panelsRest_->setSingleShot(true);
    const int repeatRate = qMax(1, QGuiApplication::styleHints()->keyboardAutoRepeatRate());
    panelsRest_->setInterval(qMax(kPanelsRestMs, 2 * 1000 / repeatRate));
    connect(panelsRest_, &QTimer::timeout, this,
            [this] { RozadGrid1_SelectionChange(RozadGrid1->SelectedRow(), RozadGrid1->SelectedCol()); });
    connect(RozadGrid1, &RozadGridControl::SelectionChange, this, [this](int, int) { panelsRest_->start(); });
    connect(RozadGrid1, &RozadGridControl::HeaderPopup, this,
            [this](int x, int y) { RozadGrid1_HeaderPopup(x, y); });
    connect(RozadGrid1, &RozadGridControl::KeyPress, this, [this](int key) { RozadGrid1_KeyPress(key); });

    // The field chooser and the view list take no typing.
    auto refuse = [](int& code) { code = 0; };
    connect(Combo2, &eCombobox::KeyDown, this, [refuse](int& code, int&) { refuse(code); });
    connect(Combo2, &eCombobox::KeyUp, this, [refuse](int& code, int&) { refuse(code); });
    connect(Combo2, &eCombobox::KeyPress, this, [this](int& key) {
        if (key == 13) Combo3->setFocus(Qt::OtherFocusReason);
        key = 0;
    });
    // A search runs and a view loads only when the user chooses one: Enter or a click.
    Combo3->setChoiceByEnterOrClickOnly(true);
    Combo5->setChoiceByEnterOrClickOnly(true);
    connect(Combo3, &eCombobox::Click, this, &TrackListPane::QuickSearch_Click);
    connect(Combo3, &eCombobox::KeyPress, this, [this](int& key) {
        if (key == 13) QuickSearch_Click();
    });
    connect(Combo5, &eCombobox::Click, this, &TrackListPane::Combo5_Click);
    connect(Combo5, &eCombobox::KeyDown, this, [refuse](int& code, int&) { refuse(code); });
    connect(Combo5, &eCombobox::KeyUp, this, [refuse](int& code, int&) { refuse(code); });
    connect(Combo5, &eCombobox::KeyPress, this, [refuse](int& key) { refuse(key); });
    connect(TavButton3, &TavButton::Click, this, &TrackListPane::SaveView_Click);

    auto* clicks = new PictureClicks(this, panels_);
    for (QLabel* picture : {panels_.Image3, panels_.Image1, panels_.Image5}) {
        picture->installEventFilter(clicks);
        picture->setCursor(Qt::PointingHandCursor);
    }
}
