#include "combobox/ecombobox.h"

#include "combobox/combocompletion.h"
#include "common/controlmessage.h"
#include "common/keycodes.h"
#include "common/propertyrecord.h"
#include "windowhelpers.h"

#include <functional>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTimer>

namespace {

// The box's height. The style sizes it for the font's line, and accented capitals reach above
// that line (and the field it leaves an editable box's line is lower still): the box is as much
// higher as the ink needs, or the marks and the descenders are cut off.
int inkBoxHeight(const QComboBox& box) {
    const int hint = box.sizeHint().height();
    if (const QLineEdit* line = box.lineEdit()) {
        QStyleOptionComboBox option;
        option.initFrom(&box);
        option.editable = true;
        option.frame = box.hasFrame();
        option.rect = QRect(0, 0, qMax(box.width(), 100), hint);
        const QRect field =
            box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
        return hint + qMax(0, LineBoxHeight(line) - field.height());
    }
    const QFont font = box.font();
    return hint + qMax(0, InkHeight(font) - QFontMetrics(font).height());
}

} // namespace

namespace {

// An inner box that tells when its list is about to open. With the list
// look, an editable box is drawn as a drop-down list, its edit field hidden,
// and a press anywhere on it opens the list.
class InnerBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> aboutToOpen;
    bool listLook = false;
    bool listOpen = false; // the list may still be sliding open, not yet visible
    // While the user types into a box that offers only matches, the list shows only the items
    // that begin with the typed text (letter case ignored, as the completion finds them);
    // empty shows every item.
    bool offerOnlyMatches = false;
    QString typedFilter;
    void showPopup() override {
        // Called again while open, for the items typing leaves: the list is not opened anew.
        if (!listOpen && aboutToOpen) aboutToOpen();
        if (!offerMatches()) {
            hidePopup();
            return;
        }
        listOpen = true;
        QComboBox::showPopup();
    }
    void hidePopup() override {
        listOpen = false;
        typedFilter.clear();
        QComboBox::hidePopup();
    }

private:
    // Hides the items the typed text does not begin; false when none is left to offer.
    bool offerMatches() {
        auto* list = qobject_cast<QListView*>(view());
        if (!list) return true;
        bool any = false;
        const bool all = !offerOnlyMatches || typedFilter.isEmpty();
        for (int row = 0; row < count(); ++row) {
            const bool offered = all || itemText(row).startsWith(typedFilter, Qt::CaseInsensitive);
            list->setRowHidden(row, !offered);
            any = any || offered;
        }
        return any || all;
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        if (!listLook || !isEditable()) return QComboBox::paintEvent(e);
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.editable = false;
        option.currentText = currentText();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (listLook && e->button() == Qt::LeftButton && isEnabled()) {
            showPopup();
            e->accept();
            return;
        }
        QComboBox::mousePressEvent(e);
    }
};

QVariant U(OleColor c) {
    return QVariant::fromValue<uint>(c);
}

Qt::PenStyle PenFor(int pattern) {
    switch (pattern) {
    case 0:
        return Qt::NoPen;
    case 2:
        return Qt::DashLine;
    case 3:
        return Qt::DotLine;
    case 4:
        return Qt::DashDotLine;
    case 5:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}

const QString kDenied = QStringLiteral("Denied");

// Hands the release of a press that closed a list to the widget the press was handed to: the
// toolkit drops the release of the button that closed a popup. Ends itself after that release
// (or at the next press, should the release never come).
class ReleaseRelay : public QObject {
public:
    ReleaseRelay(QWidget* target, Qt::MouseButton button) : QObject(qApp), target_(target), button_(button) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (!watched->isWindowType()) return false;
        if (e->type() == QEvent::MouseButtonPress) {
            deleteLater();
            return false;
        }
        auto* release = static_cast<QMouseEvent*>(e);
        if (e->type() != QEvent::MouseButtonRelease || release->button() != button_) return false;
        qApp->removeEventFilter(this);
        deleteLater();
        if (!target_) return false;
        QMouseEvent copy(QEvent::MouseButtonRelease, target_->mapFromGlobal(release->globalPosition()),
                         release->globalPosition(), release->button(), release->buttons(),
                         release->modifiers());
        QCoreApplication::sendEvent(target_, &copy);
        return true;
    }

private:
    QPointer<QWidget> target_;
    Qt::MouseButton button_;
};

} // namespace

eCombobox::eCombobox(QWidget* parent) : QWidget(parent) {
    auto* editable = new InnerBox(this);
    editable->setObjectName(QStringLiteral("cboUC"));
    editable->setEditable(true);
    editable->setCompleter(nullptr); // completion is ours
    editable->setInsertPolicy(QComboBox::NoInsert);
    editable->setFrame(false);
    auto opening = [this](QComboBox* box) {
        return [this, box] {
            listKeyed_ = false;
            FitListWidth(box);
            emit DropDown();
            ApplyFocusLook(true);
        };
    };
    editable->aboutToOpen = [this, open = opening(editable)] {
        open();
        // A list opened to choose from (its button, the keys, the focus entry) shows the whole
        // text selected, and the first key typed into it replaces the value rather than adding
        // to it. A list opened by typing keeps the caret where the typing left it.
        replaceOnKey_ = !typingOpens_;
        if (replaceOnKey_) cboUC_->lineEdit()->selectAll();
    };
    auto* list = new InnerBox(this);
    list->setObjectName(QStringLiteral("cboUC2"));
    list->setFrame(false);
    list->aboutToOpen = opening(list);
    cboUC_ = editable;
    cboUC2_ = list;
    for (QComboBox* box : {cboUC_, cboUC2_}) {
        box->setAutoFillBackground(true);
        box->installEventFilter(this);
    }
    cboUC_->lineEdit()->installEventFilter(this);
    cboUC_->view()->installEventFilter(this);
    // A click elsewhere closes the list without hidePopup.
    cboUC_->view()->window()->installEventFilter(this);
    setFocusProxy(cboUC_);
    setMinimumWidth(25);
    normalTypeface_ = QFont(QStringLiteral("Arial"), 8);
    // The box's height follows its font; the control follows the box.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    tmrPos_ = new QTimer(this);
    tmrPos_->setInterval(1);
    connect(tmrPos_, &QTimer::timeout, this, [this] { tmrPos_Timer(); });

    connect(cboUC_, &QComboBox::editTextChanged, this, [this] {
        if (ListLook()) cboUC_->update(); // the text is drawn, not shown by the edit field
        OnTextChanged();
    });
    connect(cboUC_->lineEdit(), &QLineEdit::textEdited, this, [this] { OnTextEdited(); });
    // While the list is open, its highlight follows the item that typing selects.
    connect(cboUC_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (static_cast<InnerBox*>(cboUC_)->listOpen)
            cboUC_->view()->setCurrentIndex(cboUC_->model()->index(index, cboUC_->modelColumn()));
    });
    connect(cboUC_, &QComboBox::activated, this, [this] {
        beforePreview_.reset(); // an entry chosen: what the box shows now stays
        ShowChoiceFromStart();
        emit Click();
    });
    // An arrow key that moves the open list's highlight brings that item into the box, so the
    // box shows what Enter will take. The pointer merely resting on an item does not.
    connect(cboUC_->view()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& at) {
                if (!arrowMoves_ || !at.isValid()) return;
                arrowMoves_ = false;
                if (choiceOnly_ && !beforePreview_) beforePreview_ = cboUC_->lineEdit()->text();
                // Only the text: Enter makes the item the box's choice, as before.
                armed_ = false;
                cboUC_->lineEdit()->setText(cboUC_->itemText(at.row()));
                armed_ = true;
                ShowChoiceFromStart();
            });
    connect(cboUC2_, &QComboBox::activated, this, [this] { emit Click(); });
    connect(cboUC2_, &QComboBox::currentIndexChanged, this, [this] {
        if (style_ != 0) emit Change();
    });
    ShowStyle();
    ApplyFocusLook(false);
    FitDropDownRowsToFont(this);
}

void eCombobox::FitListWidth(QComboBox* box) {
    // The open list is as wide as its longest item, which it then shows whole, up to half the
    // screen (or the box's width, where that is wider): a longer item ends in an ellipsis.
    QAbstractItemView* view = box->view();
    const int items = view->sizeHintForColumn(box->modelColumn());
    const int frame = 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width() + 8;
    const int widest = screen() ? qMax(width(), screen()->availableGeometry().width() / 2) : items + frame;
    view->setTextElideMode(Qt::ElideRight);
    view->setMinimumWidth(qMin(items + frame, widest));
}

void eCombobox::setChoiceByEnterOrClickOnly(bool on) {
    choiceOnly_ = on;
    QLineEdit* edit = cboUC_->lineEdit();
    // The toolkit's box chooses the entry equal to its text when the editing ends (the focus
    // leaving it); such a box chooses only by Enter or a click.
    if (on)
        QObject::disconnect(edit, SIGNAL(editingFinished()), cboUC_, SLOT(_q_editingFinished()));
    else
        QObject::connect(edit, SIGNAL(editingFinished()), cboUC_, SLOT(_q_editingFinished()),
                         Qt::UniqueConnection);
}

void eCombobox::endPreview() {
    if (!beforePreview_) return;
    const QString before = *beforePreview_;
    beforePreview_.reset();
    const bool was = armed_;
    armed_ = false;
    cboUC_->lineEdit()->setText(before);
    armed_ = was;
    ShowTextFromStart();
}

void eCombobox::setListLook(bool on) {
    auto* box = static_cast<InnerBox*>(cboUC_);
    box->listLook = on;
    box->lineEdit()->setVisible(!on);
    box->update();
}

bool eCombobox::ListLook() const {
    return static_cast<const InnerBox*>(cboUC_)->listLook;
}

void eCombobox::setMaxLength(int characters) {
    cboUC_->lineEdit()->setMaxLength(characters);
}

int eCombobox::MaxLength() const {
    return cboUC_->lineEdit()->maxLength();
}

QComboBox* eCombobox::Active() const {
    return style_ == 0 ? cboUC_ : cboUC2_;
}

QStringList eCombobox::Items() const {
    QStringList items;
    QComboBox* box = Active();
    items.reserve(box->count());
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

void eCombobox::ShowStyle() {
    cboUC_->setVisible(style_ == 0);
    cboUC2_->setVisible(style_ != 0);
    setFocusProxy(Active());
}

void eCombobox::setStyle(int) {
    ControlMessage::Show(this, QStringLiteral("Style property can only be set at design time."), kDenied,
                         ControlMessage::Icon::Information);
}

QString eCombobox::text() const {
    return Active()->currentText();
}

void eCombobox::setText(const QString& text) {
    if (style_ == 1) {
        ControlMessage::Show(this,
                             QStringLiteral("Property is cannot be set while the style is DropDownList"),
                             kDenied, ControlMessage::Icon::Information);
        return;
    }
    completedIndex_ = -1;
    givenText_ = text;
    cboUC_->setEditText(text);
    ShowTextFromStart();
    Changed(QStringLiteral("Text"));
}

int eCombobox::ListCount() const {
    return Active()->count();
}
int eCombobox::ListIndex() const {
    return Active()->currentIndex();
}

void eCombobox::SelectKeepingText(QComboBox* box, int index) {
    // Removing the selection must not wipe what the user has typed.
    const bool was = armed_;
    armed_ = false;
    if (box->isEditable() && index < 0) {
        const QString keep = box->currentText();
        box->setCurrentIndex(-1);
        box->setEditText(keep);
    } else {
        box->setCurrentIndex(index);
    }
    armed_ = was;
}

void eCombobox::setOfferOnlyMatches(bool on) {
    static_cast<InnerBox*>(cboUC_)->offerOnlyMatches = on;
}

void eCombobox::ShowTextFromStart() {
    // A closed box shows the beginning of a text longer than itself, as a name is read.
    QLineEdit* edit = cboUC_->lineEdit();
    if (edit && !edit->hasFocus()) edit->setCursorPosition(0);
}

void eCombobox::ShowChoiceFromStart() {
    // An item chosen from the list shows whole selected with its beginning in view, even while
    // the box keeps the keyboard: a long name is read from its start, and typing replaces it.
    QLineEdit* edit = cboUC_->lineEdit();
    if (edit) edit->setSelection(int(edit->text().size()), -int(edit->text().size()));
}

void eCombobox::setListIndex(int index) {
    QComboBox* box = Active();
    // The value goes through a 16-bit index; the box takes -1 or an item.
    if (index >= -1 && index <= 32767 && index < box->count()) {
        SelectKeepingText(box, index);
        if (box == cboUC_) ShowTextFromStart();
        emit Click();
    }
    Changed(QStringLiteral("ListIndex"));
}

void eCombobox::AddItem(const QString& itmName) {
    if (style_ != 0 && style_ != 1) return;
    QComboBox* box = Active();
    if (!ComboCompletion::CanAdd(box->count())) {
        ControlMessage::Show(this,
                             style_ == 0
                                 ? QStringLiteral("Item limit reached.")
                                 : QStringLiteral("Item limit reached. Item adding will be restricted"),
                             QStringLiteral("Overflow check"), ControlMessage::Icon::Warning);
        return;
    }
    const bool was = armed_;
    armed_ = false;
    const QString keep = box->isEditable() ? box->currentText() : QString();
    const int current = box->currentIndex();
    box->addItem(itmName);
    // A first item would otherwise become the selection and replace the text.
    if (box->currentIndex() != current) {
        box->setCurrentIndex(current);
        if (box->isEditable()) box->setEditText(keep);
    }
    armed_ = was;
}

void eCombobox::MarkItem(int index) {
    QComboBox* box = Active();
    // The box writes its current item's text anew when that item's look changes, which would put
    // the caret at the end: the caret and the selection stay where they were.
    QLineEdit* edit = box->lineEdit();
    const int cursor = edit ? edit->cursorPosition() : 0;
    const int selStart = edit ? edit->selectionStart() : -1;
    const int selLength = edit ? edit->selectionLength() : 0;
    for (int i = 0; i < box->count(); ++i) {
        QFont font = box->font();
        font.setBold(i == index);
        box->setItemData(i, i == index ? QVariant(font) : QVariant(), Qt::FontRole);
    }
    if (!edit) return;
    if (selStart < 0)
        edit->setCursorPosition(cursor);
    else if (cursor == selStart)
        edit->setSelection(selStart + selLength, -selLength);
    else
        edit->setSelection(selStart, selLength);
}

void eCombobox::Clear() {
    completedIndex_ = -1;
    const bool was = armed_;
    armed_ = false;
    const QString keep = cboUC_->currentText();
    cboUC_->clear();
    cboUC_->setEditText(keep);
    cboUC2_->clear();
    armed_ = was;
}

bool eCombobox::FindString(const QString& TextToFind, bool Exact, bool Trimmed) {
    QComboBox* box = Active();
    const QString text = Trimmed ? TextToFind.trimmed() : TextToFind;
    const int found = ComboCompletion::FindStringInList(Items(), text, Exact);
    SelectKeepingText(box, found);
    if (found < 0) {
        foundText_.clear();
        return false;
    }
    foundText_ = box->itemText(found);
    return true;
}

void eCombobox::ShowFillOverflow() {
    ControlMessage::Show(this,
                         QStringLiteral("Number of records exceed the limit for a combobox.\r\n\r\n"
                                        "Consider narrowing down items by supplying a criteria."),
                         QStringLiteral("Overflow check"), ControlMessage::Icon::Warning);
}

void eCombobox::BeginFill() {
    Clear();
    cboUC_->setUpdatesEnabled(false);
    cboUC2_->setUpdatesEnabled(false);
    AddItem(QStringLiteral(" "));
}

void eCombobox::EndFill() {
    cboUC_->setUpdatesEnabled(true);
    cboUC2_->setUpdatesEnabled(true);
}

void eCombobox::FillFailed() {
    ControlMessage::Show(
        this, QStringLiteral("eCombobox : An error occured while retrieving data from the database."),
        QStringLiteral("Error in retrieving data"), ControlMessage::Icon::Critical);
}

void eCombobox::OnTextChanged() {
    if (style_ != 0) return;
    emit Change();
    if (!armed_) return;
    // Whatever the text now is, the item equal to it is the selection; the text stays as it is
    // spelled (a name given or typed in other letter case than the item's is not respelled).
    const int exact = ComboCompletion::FindStringInList(Items(), cboUC_->currentText(), true);
    if (exact != cboUC_->currentIndex()) {
        QLineEdit* edit = cboUC_->lineEdit();
        const int cursor = edit->cursorPosition();
        const QString text = edit->text();
        SelectKeepingText(cboUC_, exact);
        if (edit->text() != text) {
            armed_ = false;
            edit->setText(text);
            armed_ = true;
        }
        edit->setCursorPosition(cursor);
    }
}

void eCombobox::OnTextEdited() {
    completedIndex_ = -1; // the text is the user's again
    if (style_ != 0 || !armed_ || eraseKeyDown_) return;
    QLineEdit* edit = cboUC_->lineEdit();
    typedText_ = edit->text();
    // Typing opens the list, so the user sees what the text may become; a box that offers only
    // matches lays its open list out again for the items the text may now become.
    auto* inner = static_cast<InnerBox*>(cboUC_);
    inner->typedFilter = typedText_;
    if (!inner->listOpen || inner->offerOnlyMatches) {
        const QString keep = edit->text();
        const int cursor = edit->cursorPosition();
        typingOpens_ = true;
        cboUC_->showPopup();
        typingOpens_ = false;
        if (edit->text() != keep) edit->setText(keep);
        edit->setCursorPosition(cursor);
    }
    const ComboCompletion::Result r = ComboCompletion::Complete(Items(), typedText_);
    if (!r.Completed) return;
    armed_ = false;
    cboUC_->setCurrentIndex(r.Index);
    edit->setText(r.Text);
    edit->setSelection(r.SelStart + r.SelLength, -r.SelLength);
    foundText_ = r.Text;
    armed_ = true;
    // The letters typed stay as typed while the user goes on; accepting the completion gives the
    // item's own spelling (AcceptCompletion). Letters typed whole are the user's spelling.
    if (r.SelLength > 0) completedIndex_ = r.Index;
}

void eCombobox::AcceptCompletion() {
    int index = completedIndex_;
    completedIndex_ = -1;
    if (style_ != 0) return;
    QLineEdit* edit = cboUC_->lineEdit();
    if (index < 0) {
        // A whole name in other letter case than a listed one is that one, unless it respells
        // the name the box was given.
        if (edit->text().compare(givenText_, Qt::CaseInsensitive) == 0) return;
        index = ComboCompletion::FindStringInList(Items(), edit->text(), true);
    }
    if (index < 0 || index >= cboUC_->count()) return;
    const QString item = cboUC_->itemText(index);
    if (edit->text() == item || edit->text().compare(item, Qt::CaseInsensitive) != 0) return;
    const bool was = armed_;
    armed_ = false;
    cboUC_->setCurrentIndex(index);
    edit->setText(item);
    armed_ = was;
    ShowTextFromStart();
}

bool eCombobox::ListKey(QKeyEvent* ke) {
    // The open list takes the keyboard; typing goes on in the edit field.
    // Arrows, paging and Escape move in the list or close it; Enter takes
    // the item the arrows reached and then acts as Enter in the edit field.
    // With an edit field, an item the pointer merely rests on is not taken: the text shown is.
    // With the list look the list is the only choice, however its item was highlighted.
    switch (ke->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (ke->type() == QEvent::KeyPress) listKeyed_ = true;
        // The list moves its highlight on the press; a press that moves nothing leaves no mark.
        arrowMoves_ = ke->type() == QEvent::KeyPress;
        return false;
    case Qt::Key_Escape:
        return false;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Tab leaves the box with the list: the completion shown is taken as it goes.
        if (ke->type() == QEvent::KeyPress) {
            cboUC_->hidePopup();
            AcceptCompletion();
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (ke->type() == QEvent::KeyPress) {
            beforePreview_.reset(); // Enter takes what the box shows
            const QModelIndex at = listKeyed_ || ListLook() ? cboUC_->view()->currentIndex() : QModelIndex();
            cboUC_->hidePopup();
            if (at.isValid() && at.row() != cboUC_->currentIndex()) {
                armed_ = false;
                cboUC_->setCurrentIndex(at.row());
                armed_ = true;
                ShowChoiceFromStart();
                emit Click();
            }
        }
        break;
    default:
        // The first key typed into a list opened to choose from takes the place of the text
        // (the focus moving into the list may have cleared its selection).
        if (ke->type() == QEvent::KeyPress && replaceOnKey_) {
            replaceOnKey_ = false;
            if (!ke->text().isEmpty()) cboUC_->lineEdit()->selectAll();
        }
        break;
    }
    QKeyEvent copy(ke->type(), ke->key(), ke->modifiers(), ke->text(), ke->isAutoRepeat(), ke->count());
    QCoreApplication::sendEvent(cboUC_, &copy);
    return true;
}

bool eCombobox::pressPassesList(QMouseEvent* press) {
    // The list opens by itself as the user types, so a click elsewhere is rarely meant for it: it
    // closes the list and goes on to what it was aimed at ("Save and Close" saves and closes), at
    // once. The toolkit's own replay of the press comes after the release when both arrive
    // together, and drops the release, so the click would be lost.
    QWidget* list = cboUC_->view()->window();
    const QPoint global = press->globalPosition().toPoint();
    if (list->rect().contains(list->mapFromGlobal(global)) || rect().contains(mapFromGlobal(global)))
        return false; // within the list, or on the box (its button closes the list as before)
    list->setAttribute(Qt::WA_NoMouseReplay);
    cboUC_->hidePopup();
    QPointer<QWidget> target = QApplication::widgetAt(global);
    if (target && target->window() == window()) {
        // The focus goes where a click gives it.
        for (QWidget* w = target; w && w != window(); w = w->parentWidget())
            if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
                w->setFocus(Qt::MouseFocusReason);
                break;
            }
        if (target) {
            QMouseEvent copy(QEvent::MouseButtonPress, target->mapFromGlobal(press->globalPosition()),
                             press->globalPosition(), press->button(), press->buttons(), press->modifiers());
            QCoreApplication::sendEvent(target, &copy);
            if (target) new ReleaseRelay(target, press->button());
        }
    }
    return true;
}

bool eCombobox::eventFilter(QObject* watched, QEvent* e) {
    if (watched == cboUC_->view() && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease))
        return ListKey(static_cast<QKeyEvent*>(e));
    // The list's own window takes Enter before it is a key press and picks the highlighted
    // item, which may be only where the pointer rests; Enter is left to ListKey.
    if (watched == cboUC_->view() && e->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            e->accept();
            return true;
        }
    }
    if (watched == cboUC_->view()->window() && e->type() == QEvent::Hide) {
        static_cast<InnerBox*>(cboUC_)->listOpen = false;
        // Closed without a choice (Escape, a click elsewhere, the focus leaving): the entry the
        // arrows showed goes, and the box shows what it showed before.
        endPreview();
    }
    if (watched == cboUC_->view()->window() && e->type() == QEvent::MouseButtonPress &&
        pressPassesList(static_cast<QMouseEvent*>(e)))
        return true;
    QComboBox* box = nullptr;
    if (watched == cboUC_ || watched == cboUC_->lineEdit())
        box = cboUC_;
    else if (watched == cboUC2_)
        box = cboUC2_;
    if (!box) return QWidget::eventFilter(watched, e);
    if (e->type() == QEvent::FontChange) // a font given to the box from outside: follow its height
        QTimer::singleShot(0, this, [this] { FitHeight(); });
    // Keys reach either the box or its line edit, never both through this
    // filter (the box hands them on without the event filters).
    switch (e->type()) {
    case QEvent::FocusIn:
        if (box == cboUC_ && !tmrPos_->isActive()) tmrPos_->start();
        ApplyFocusLook(true);
        break;
    case QEvent::FocusOut: {
        // Moving between the box and its line edit, or into the open list, is
        // not leaving the control. The list is a window of its own: opening it
        // may move the focus there by window activation rather than as a
        // popup, and closing it then would swallow the click that opened it.
        QWidget* now = QApplication::focusWidget();
        QWidget* list = box->view();
        const bool intoList = list->isVisible() || (now && (now == list || list->isAncestorOf(now)));
        if (static_cast<QFocusEvent*>(e)->reason() == Qt::PopupFocusReason || (now && isAncestorOf(now)) ||
            intoList || (now && now->window() == cboUC_->view()->window()))
            break;
        ApplyFocusLook(false);
        if (box == cboUC_) {
            AcceptCompletion();
            ShowTextFromStart();
            cboUC_->hidePopup();
            dropChecked_ = false;
            tmrPos_->stop();
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        emit DblClick();
        break;
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(e);
        int code = KeyCodes::FromQtKey(ke->key());
        int shift = KeyCodes::ShiftMask(ke->modifiers());
        emit KeyDown(code, shift);
        if (code == 0 && KeyCodes::FromQtKey(ke->key()) != 0) return true;
        if (box == cboUC_ && code == KeyCodes::Return) {
            // Enter closes the list every time and takes a completion shown in the box; other
            // text stays as typed.
            cboUC_->hidePopup();
            AcceptCompletion();
        }
        if (!ke->text().isEmpty() && ke->text().at(0).unicode() != 0x7F) {
            int ascii = ke->text().at(0).unicode();
            emit KeyPress(ascii);
            if (ascii == 0) return true;
        }
        if (box == cboUC_) eraseKeyDown_ = ke->key() == Qt::Key_Backspace || ke->key() == Qt::Key_Delete;
        break;
    }
    case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->isAutoRepeat()) break;
        int code = KeyCodes::FromQtKey(ke->key());
        int shift = KeyCodes::ShiftMask(ke->modifiers());
        emit KeyUp(code, shift);
        if (box == cboUC2_) {
            if (code == KeyCodes::Return && exitOnEnter_) focusNextChild();
            break;
        }
        if (code == KeyCodes::Delete || code == KeyCodes::Back) {
            typedText_ = cboUC_->currentText();
            SelectKeepingText(cboUC_, -1);
            eraseKeyDown_ = false;
        } else if (code == KeyCodes::Return && exitOnEnter_) {
            // Moving on leaves the text as the user has it; nothing older is
            // written back.
            armed_ = false;
            focusNextChild();
            armed_ = true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, e);
}

void eCombobox::ApplyBoxColors(OleColor back, OleColor fore) {
    shownBack_ = back;
    shownFore_ = fore;
    for (QComboBox* box : {cboUC_, cboUC2_}) {
        QPalette pal = box->palette();
        const QColor b = OleColors::ToQColor(back), f = OleColors::ToQColor(fore);
        for (auto role : {QPalette::Base, QPalette::Button, QPalette::Window})
            pal.setColor(role, b);
        for (auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
            pal.setColor(role, f);
        box->setPalette(pal);
        if (box->isEditable()) box->lineEdit()->setPalette(pal);
    }
}

void eCombobox::ApplyFocusLook(bool focus) {
    if (focus) {
        shownBorder_ = focusBorder_;
        shownGroove_ = focusGroove_;
        shownBack_ = focusBack_;
        shownPattern_ = focusPattern_;
        ApplyBoxColors(focusBack_, focusFont_);
    } else {
        shownBorder_ = normalBorder_;
        shownBack_ = normalBack_;
        shownGroove_ = normalGroove_;
        shownPattern_ = normalPattern_;
        ApplyBoxColors(normalBack_, normalFont_);
    }
    update();
}

void eCombobox::ApplyEnabledLook() {
    if (isEnabled()) {
        ApplyFocusLook(false);
        return;
    }
    shownBack_ = disabledBack_;
    shownBorder_ = disabledBorder_;
    shownGroove_ = disabledGroove_;
    shownPattern_ = disabledPattern_;
    ApplyBoxColors(disabledBack_, normalFont_);
    update();
}

void eCombobox::changeEvent(QEvent* e) {
    if (e->type() == QEvent::EnabledChange) {
        ApplyEnabledLook();
        Changed(QStringLiteral("Enabled"));
    }
    QWidget::changeEvent(e);
}

void eCombobox::setExitOnEnter(bool on) {
    exitOnEnter_ = on;
    Changed(QStringLiteral("ExitOnEnter"));
}
void eCombobox::setTag(const QString& tag) {
    tag_ = tag;
    Changed(QStringLiteral("Tag"));
}
void eCombobox::setItemsAlign(int align) {
    itemsAlign_ = align;
    const Qt::LayoutDirection dir = align == 1 ? Qt::RightToLeft : Qt::LeftToRight;
    for (QComboBox* box : {cboUC_, cboUC2_})
        box->view()->setLayoutDirection(dir);
    Changed(QStringLiteral("ItemsAlign"));
}

void eCombobox::setNormalBackColor(OleColor c) {
    normalBack_ = c;
    ApplyBoxColors(c, shownFore_);
    Changed(QStringLiteral("NormalBackColor"));
}
void eCombobox::setFocusBackColor(OleColor c) {
    focusBack_ = c;
    Changed(QStringLiteral("FocusBackColor"));
}
void eCombobox::setDisabledBackColor(OleColor c) {
    disabledBack_ = c;
    ApplyEnabledLook();
    Changed(QStringLiteral("DisabledBackColor"));
}
void eCombobox::setNormalBorderColor(OleColor c) {
    normalBorder_ = c;
    shownBorder_ = c;
    update();
    Changed(QStringLiteral("NormalBorderColor"));
}
void eCombobox::setFocusBorderColor(OleColor c) {
    focusBorder_ = c;
    Changed(QStringLiteral("FocusBorderColor"));
}
void eCombobox::setDisabledBorderColor(OleColor c) {
    disabledBorder_ = c;
    if (!isEnabled()) ApplyEnabledLook();
    Changed(QStringLiteral("DisabledBorderColor"));
}
void eCombobox::setNormalFontColor(OleColor c) {
    normalFont_ = c;
    ApplyBoxColors(shownBack_, c);
    Changed(QStringLiteral("NormalFontColor"));
}
void eCombobox::setFocusFontColor(OleColor c) {
    focusFont_ = c;
    Changed(QStringLiteral("FocusFontColor"));
}
void eCombobox::setNormalGrooveBackColor(OleColor c) {
    normalGroove_ = c;
    if (isEnabled()) {
        shownGroove_ = c;
        update();
    }
    Changed(QStringLiteral("NormalGrooveBackColor"));
}
void eCombobox::setFocusGrooveBackColor(OleColor c) {
    focusGroove_ = c;
    Changed(QStringLiteral("FocusGrooveBackColor"));
}
void eCombobox::setDisabledGrooveBackColor(OleColor c) {
    disabledGroove_ = c;
    if (!isEnabled()) {
        shownGroove_ = c;
        update();
    }
    Changed(QStringLiteral("DisabledGrooveBackColor"));
}
void eCombobox::setNormalBorderPattern(int p) {
    normalPattern_ = p;
    shownPattern_ = isEnabled() ? normalPattern_ : disabledPattern_;
    update();
    Changed(QStringLiteral("NormalBorderPattern"));
}
void eCombobox::setFocusBorderPattern(int p) {
    focusPattern_ = p;
    Changed(QStringLiteral("FocusBorderPattern"));
}
void eCombobox::setDisabledBorderPattern(int p) {
    disabledPattern_ = p;
    shownPattern_ = isEnabled() ? normalPattern_ : disabledPattern_;
    update();
    Changed(QStringLiteral("DisabledBorderPattern"));
}

QSize eCombobox::sizeHint() const {
    const QSize s = Active()->sizeHint();
    return QSize(s.width() + 4, inkBoxHeight(*Active()) + 4);
}

QSize eCombobox::minimumSizeHint() const {
    const QSize s = Active()->minimumSizeHint();
    return QSize(qMax(25, s.width() + 4),
                 s.height() - Active()->sizeHint().height() + inkBoxHeight(*Active()) + 4);
}

void eCombobox::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Layout();
}

// One pixel of frame and one of groove around the box; the control is never
// narrower than 25 pixels and always as high as the box plus those four.
void eCombobox::Layout() {
    if (!layoutEnabled_) return;
    const int w = qMax(25, width());
    const int boxHeight = inkBoxHeight(*Active());
    if (w != width() || height() != boxHeight + 4) {
        layoutEnabled_ = false;
        resize(w, boxHeight + 4);
        layoutEnabled_ = true;
    }
    const QRect inner(2, 2, w - 4, boxHeight);
    cboUC_->setGeometry(inner);
    cboUC2_->setGeometry(inner);
    update();
}

void eCombobox::FitHeight() {
    updateGeometry();
    Layout();
}

QFont eCombobox::NormalFont() const {
    return normalTypeface_ ? *normalTypeface_ : cboUC_->font();
}

void eCombobox::setNormalFont(const QFont& font) {
    normalTypeface_ = font;
    cboUC_->setFont(font);
    cboUC2_->setFont(font);
    FitHeight();
    Changed(QStringLiteral("NormalFont"));
}

bool eCombobox::IsPointerOverDropButton(const QRect& r, const QPoint& p) {
    // Right and bottom are the first pixels outside the window, as the
    // desktop's window rectangles have them.
    const int right = r.x() + r.width(), bottom = r.y() + r.height();
    return p.x() >= right - 20 && p.x() <= right - 4 && p.y() >= r.y() + 2 && p.y() <= bottom - 4;
}

void eCombobox::tmrPos_Timer() {
    // Only the first tick after the box gains the focus can open the list.
    if (dropChecked_) return;
    dropChecked_ = true;
    const QRect window(cboUC_->mapToGlobal(QPoint(0, 0)), cboUC_->size());
    if (IsPointerOverDropButton(window, QCursor::pos()) && !cboUC_->view()->isVisible()) cboUC_->showPopup();
}

void eCombobox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), OleColors::ToQColor(shownGroove_));
    if (shownPattern_ == 0) return;
    QPen pen(OleColors::ToQColor(shownBorder_));
    pen.setStyle(PenFor(shownPattern_));
    p.setPen(pen);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void eCombobox::ReadProperties(const PropertyRecord& r) {
    inputYield_.setQueueUsed(165); // keys, mouse buttons, painting, hot keys
    auto color = [&r](const char* key, OleColor def) {
        return OleColor(r.ReadProperty(QLatin1String(key), U(def)).toUInt());
    };
    auto integer = [&r](const char* key, int def) { return r.ReadProperty(QLatin1String(key), def).toInt(); };
    if (r.Contains(QStringLiteral("NormalFont")))
        normalTypeface_ = r.ReadProperty(QStringLiteral("NormalFont"), QFont()).value<QFont>();
    else
        normalTypeface_.reset();
    normalFont_ = color("NormalFontColor", 0);
    focusFont_ = color("FocusFontColor", 0xFF0000);
    normalBack_ = color("NormalBackColor", 0xFFFFFF);
    focusBack_ = color("FocusBackColor", 0x80FFFF);
    disabledBack_ = color("DisabledBackColor", 0xE0E0E0);
    itemsAlign_ = integer("ItemsAlign", 0);
    style_ = integer("Style", 0);
    focusBorder_ = color("FocusBorderColor", 0x800000);
    normalBorder_ = color("NormalBorderColor", 0x800000);
    disabledBorder_ = color("DisabledBorderColor", OleColors::ButtonFace);
    normalPattern_ = integer("NormalBorderPattern", 1);
    focusPattern_ = integer("FocusBorderPattern", 1);
    disabledPattern_ = integer("DisabledBorderPattern", 1);
    normalGroove_ = color("NormalGrooveBackColor", OleColors::ButtonFace);
    focusGroove_ = color("FocusGrooveBackColor", OleColors::ButtonFace);
    disabledGroove_ = color("DisabledGrooveBackColor", OleColors::ButtonFace);
    armed_ = false;
    cboUC_->setEditText(r.ReadProperty(QStringLiteral("Text"), QStringLiteral("Text")).toString());
    armed_ = true;
    setEnabled(r.ReadProperty(QStringLiteral("Enabled"), true).toBool());
    exitOnEnter_ = r.ReadProperty(QStringLiteral("ExitOnEnter"), false).toBool();
    if (normalTypeface_) {
        cboUC_->setFont(*normalTypeface_);
        cboUC2_->setFont(*normalTypeface_);
    }
    tag_ = r.ReadProperty(QStringLiteral("Tag"), QString()).toString();
    ShowStyle();
    setItemsAlign(itemsAlign_);
    ApplyEnabledLook();
    FitHeight();
}

void eCombobox::WriteProperties(PropertyRecord& r) const {
    auto color = [&r](const char* key, OleColor v, OleColor def) {
        r.WriteProperty(QLatin1String(key), U(v), U(def));
    };
    auto integer = [&r](const char* key, int v, int def) { r.WriteProperty(QLatin1String(key), v, def); };
    r.WriteProperty(QStringLiteral("NormalFont"), NormalFont());
    color("NormalFontColor", normalFont_, 0);
    color("FocusFontColor", focusFont_, 0xFF0000);
    integer("Style", style_, 0);
    integer("ItemsAlign", itemsAlign_, 0);
    color("NormalBorderColor", normalBorder_, 0x800000);
    color("DisabledBorderColor", disabledBorder_, OleColors::ButtonFace);
    color("FocusBorderColor", focusBorder_, 0x800000);
    integer("NormalBorderPattern", normalPattern_, 1);
    integer("FocusBorderPattern", focusPattern_, 1);
    integer("DisabledBorderPattern", disabledPattern_, 1);
    color("NormalGrooveBackColor", normalGroove_, OleColors::ButtonFace);
    color("FocusGrooveBackColor", focusGroove_, OleColors::ButtonFace);
    color("DisabledGrooveBackColor", disabledGroove_, OleColors::ButtonFace);
    color("NormalBackColor", normalBack_, 0xFFFFFF);
    color("FocusBackColor", focusBack_, 0x80FFFF);
    color("DisabledBackColor", disabledBack_, 0xE0E0E0);
    r.WriteProperty(QStringLiteral("Enabled"), isEnabled(), true);
    r.WriteProperty(QStringLiteral("ExitOnEnter"), exitOnEnter_, false);
    r.WriteProperty(QStringLiteral("Text"), cboUC_->currentText(), QStringLiteral("Text"));
    r.WriteProperty(QStringLiteral("Tag"), tag_);
}
