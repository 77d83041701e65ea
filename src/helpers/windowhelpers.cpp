#include "windowhelpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QStyleOptionFrame>
#include <QWidget>

void CenterForm(QWidget* window) {
    if (!window) return;
    QScreen* screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) {
        window->move(8, 8); // 120 twips
        return;
    }
    const QRect area = screen->geometry();
    const QSize size = window->frameGeometry().size();
    window->move(area.x() + area.width() / 2 - size.width() / 2,
                 area.y() + area.height() / 2 - size.height() / 2);
}

namespace {

// The tallest marks a line of the program's texts usually holds: accented capitals and
// descenders.
QRect sampleInk(const QFontMetrics& metrics) {
    return metrics.boundingRect(QStringLiteral("\u00C4\u00C9\u00D6\u00C5gjy"));
}

} // namespace

int InkHeight(const QFont& font) {
    const QFontMetrics metrics(font);
    return qMax(metrics.height(), sampleInk(metrics).height());
}

namespace {

// Rows as high as their font's ink, with a pixel above and below.
class InkRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Measured once per font: a long list asks for every row.
        if (inkHeight_ < 0 || option.font != font_) {
            font_ = option.font;
            inkHeight_ = InkHeight(font_);
        }
        size.setHeight(qMax(size.height(), inkHeight_ + 2));
        return size;
    }

private:
    mutable QFont font_;
    mutable int inkHeight_ = -1;
};

// A drop-down list's rows, drawn by the list's own delegate (the style's look of a combo box's
// list), each as much higher as the ink of accented capitals and descenders reaches beyond the
// font's line, above and below alike: the row draws its text centred and clipped to the row, so
// a row the line high cuts the marks ("Emile" for "Émile").
class InkRowsAround : public QAbstractItemDelegate {
public:
    InkRowsAround(QAbstractItemDelegate* drawer, QObject* parent)
        : QAbstractItemDelegate(parent), drawer_(drawer) {
        connect(drawer, &QAbstractItemDelegate::sizeHintChanged, this,
                &QAbstractItemDelegate::sizeHintChanged);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (drawer_) drawer_->paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = drawer_ ? drawer_->sizeHint(option, index) : QSize();
        if (size.isEmpty()) return size; // a separator stays a line
        // Measured once per font: a long list asks for every row.
        if (grow_ < 0 || option.font != font_) {
            font_ = option.font;
            const QFontMetrics metrics(font_);
            const QRect ink = sampleInk(metrics);
            const int above = qMax(0, -ink.top() - metrics.ascent());
            const int below = qMax(0, ink.bottom() + 1 - metrics.descent());
            grow_ = 2 * qMax(above, below) + 2; // and the edge smoothing's pixel on each side
        }
        size.setHeight(size.height() + grow_);
        return size;
    }
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        return drawer_ && drawer_->editorEvent(event, model, option, index);
    }
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        return drawer_ && drawer_->helpEvent(event, view, option, index);
    }

private:
    QPointer<QAbstractItemDelegate> drawer_;
    mutable QFont font_;
    mutable int grow_ = -1;
};

// Qt draws a box's selected text clipped to the font's line, and the rest of the line clipped to
// the line too, so the marks of accented capitals that reach above the line (and descenders below
// it) go while anything is selected: a selected "Über" reads "Uber". After the box has painted
// itself, the rows of the text's ink outside the line are drawn again: the text in them, and over
// the selection the band and the selected text's colour, so the band covers the whole ink.
class SelectionInk : public QObject {
public:
    explicit SelectionInk(QLineEdit* box) : QObject(box), box_(box) { box->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != box_ || event->type() != QEvent::Paint || !box_->hasSelectedText() ||
            box_->echoMode() != QLineEdit::Normal)
            return false;
        // The box's own painting first (past the filters: QObject::event is public).
        static_cast<QObject*>(box_)->event(event);
        paintInkOutsideLine();
        return true;
    }

private:
    void paintInkOutsideLine() {
        const QFont font = box_->font();
        const QFontMetrics metrics(font);
        const QString text = box_->text();
        const QRect ink = sampleInk(metrics) | metrics.boundingRect(text);
        if (ink.top() >= -metrics.ascent() && ink.bottom() < metrics.descent()) return;
        // The caret's rectangle is the line's height, centred on its position.
        const QRectF caret = box_->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
        const int caretWidth = box_->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, box_);
        const qreal caretX = caret.center().x() - (caretWidth - 1) / 2.0;
        const qreal origin = caretX - metrics.horizontalAdvance(text.left(box_->cursorPosition()));
        const int lineTop = qRound(caret.top());
        const int baseline = lineTop + metrics.ascent();
        const int lineBottom = lineTop + metrics.height();

        QStyleOptionFrame frame;
        frame.initFrom(box_);
        frame.lineWidth =
            box_->hasFrame() ? box_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, box_) : 0;
        const QRect contents = box_->style()
                                   ->subElementRect(QStyle::SE_LineEditContents, &frame, box_)
                                   .marginsRemoved(box_->textMargins());
        QRegion rows(
            QRect(contents.left(), baseline + ink.top(), contents.width(), lineTop - baseline - ink.top()));
        rows +=
            QRect(contents.left(), lineBottom, contents.width(), baseline + ink.bottom() + 1 - lineBottom);
        rows &= contents;
        if (rows.isEmpty()) return;

        const int start = box_->selectionStart(), end = box_->selectionEnd();
        const int left = qRound(origin + metrics.horizontalAdvance(text.left(start)));
        const int right = qRound(origin + metrics.horizontalAdvance(text.left(end)));
        const QRegion band = rows & QRect(left, 0, right - left, box_->height());
        const QPalette palette = box_->palette();
        const QPointF at(origin, baseline);
        QPainter painter(box_);
        painter.setFont(font);
        painter.setClipRegion(rows - band);
        painter.setPen(palette.color(QPalette::Text));
        painter.drawText(at, text);
        painter.setClipRegion(band);
        painter.fillRect(band.boundingRect(), palette.brush(QPalette::Highlight));
        painter.setPen(palette.color(QPalette::HighlightedText));
        painter.drawText(at, text);
    }

    QLineEdit* box_;
};

void DrawSelectedInkWhole(QLineEdit* box) {
    if (box->property("selectionInk").toBool()) return;
    box->setProperty("selectionInk", true);
    new SelectionInk(box);
}

} // namespace

void FitRowsToFont(QAbstractItemView* view) {
    if (view) view->setItemDelegate(new InkRowDelegate(view));
}

void FitDropDownRowsToFont(QWidget* root) {
    if (!root) return;
    QList<QComboBox*> boxes = root->findChildren<QComboBox*>();
    if (auto* self = qobject_cast<QComboBox*>(root)) boxes << self;
    for (QComboBox* box : boxes) {
        QAbstractItemDelegate* drawer = box->itemDelegate();
        if (!drawer || dynamic_cast<InkRowsAround*>(drawer)) continue;
        // Set on the view, which leaves the replaced delegate alive (it draws for the new one).
        box->view()->setItemDelegate(new InkRowsAround(drawer, box));
    }
}

int LineBoxHeight(const QWidget* box) {
    const auto* line = qobject_cast<const QLineEdit*>(box);
    if (!line) return box ? box->height() : 0;
    // The box's own frame and margins around the font's line, as the style sizes it.
    const int hint = line->sizeHint().height();
    return hint + InkHeight(line->font()) - QFontMetrics(line->font()).height();
}

void FitLineBoxesToFont(QWidget* root) {
    if (!root) return;
    QList<QLineEdit*> boxes = root->findChildren<QLineEdit*>();
    if (auto* self = qobject_cast<QLineEdit*>(root)) boxes << self;
    for (QLineEdit* box : boxes) {
        DrawSelectedInkWhole(box);
        // The line inside a combo or spin box is sized by that box.
        const QWidget* owner = box->parentWidget();
        if (owner && (owner->inherits("QComboBox") || owner->inherits("QAbstractSpinBox"))) continue;
        const int needed = LineBoxHeight(box);
        const QRect r = box->geometry();
        if (r.height() >= needed) continue;
        const int grow = needed - r.height();
        box->setGeometry(r.x(), qMax(0, r.y() - grow / 2), r.width(), needed);
    }
}

int TitleBarWidth(const QString& title) {
    int text = 0;
    for (QFont font : {QApplication::font(), QFontDatabase::systemFont(QFontDatabase::TitleFont)}) {
        font.setBold(true);
        text = qMax(text, QFontMetrics(font).horizontalAdvance(title));
    }
    // The window menu or icon and the minimise, maximise and close buttons, with the frame.
    return text + 160;
}
