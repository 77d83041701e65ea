// Connects the main window's track-list controls to their handlers and
// registers the windows the track list owns.
#include "mainwindow.h"

#include "controls.h"
#include "form11.h"
#include "mainwindowedithost.h"
#include "form3.h"
#include "forms.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {

// Clicks on the pictures that open the Edit Track window.
class PictureClicks : public QObject {
public:
    PictureClicks(Form1* form) : QObject(form), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonRelease ||
            static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        if (watched == form_->Image3)
            form_->Image3_Click();
        else if (watched == form_->Image1 || watched == form_->Image5)
            form_->show_artist_info_Click();
        return false;
    }

private:
    Form1* form_;
};

} // namespace

void Form1::connectTrackList() {
    // The tree's pictures: track, artist, other category, album, (unused), fixed node.
    vbalImageList treeIcons;
    for (int i = 0; i < ImageList2.Count(); ++i)
        treeIcons.Add(ImageList2.Key(i), ImageList2.Icon(i));
    vbalTreeView1->setImageList(treeIcons);
    connect(vbalTreeView1, &vbalTreeView::NodeClick, this,
            [this](vbalTreeNode* node) { vbalTreeView1_NodeClick(node); });

    connect(RozadGrid1, &RozadGridControl::ColumnClick, this,
            [this](int col) { RozadGrid1_ColumnClick(col); });
    connect(RozadGrid1, &RozadGridControl::MouseDown, this,
            [this](int button, int shift, int x, int y) { RozadGrid1_CheckCellClick(button, shift, x, y); });
    connect(RozadGrid1, &RozadGridControl::DblClick, this,
            [this](int row, int col) { RozadGrid1_DblClick(row, col); });
    connect(RozadGrid1, &RozadGridControl::SelectionChange, this,
            [this](int row, int col) { RozadGrid1_SelectionChange(row, col); });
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
    connect(Combo3, &eCombobox::Click, this, &Form1::QuickSearch_Click);
    connect(Combo3, &eCombobox::KeyPress, this, [this](int& key) {
        if (key == 13) QuickSearch_Click();
    });
    connect(Combo5, &eCombobox::Click, this, &Form1::Combo5_Click);
    connect(Combo5, &eCombobox::KeyDown, this, [refuse](int& code, int&) { refuse(code); });
    connect(Combo5, &eCombobox::KeyUp, this, [refuse](int& code, int&) { refuse(code); });
    connect(Combo5, &eCombobox::KeyPress, this, [refuse](int& key) { refuse(key); });
    connect(TavButton3, &TavButton::Click, this, &Form1::SaveView_Click);

    auto* clicks = new PictureClicks(this);
    for (QLabel* picture : {Image3, Image1, Image5}) {
        picture->installEventFilter(clicks);
        picture->setCursor(Qt::PointingHandCursor);
    }

    Forms::Register(QStringLiteral("Form11"), [] { return new Form11(); });
    // The Edit Track window reads the catalogue and the grid through this window.
    editHost_ = std::shared_ptr<Form1EditHost>(new Form1EditHost(*this), [](Form1EditHost* host) {
        if (Form3::Host() == host) Form3::SetHost(nullptr);
        delete host;
    });
    Form3::SetHost(editHost_.get());
    // The Edit Track window keeps its own instance; closing, compacting or
    // switching the catalogue unloads it by name like the other windows.
    Forms::SetUnloader(QStringLiteral("Form3"), [] { Form3::Unload(); });
}
