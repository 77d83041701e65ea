#include "windowhelpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QWidget>

QStringList OpenFileDialogFilters(const QString& filter) {
    QStringList out;
    if (filter.trimmed().isEmpty()) return out;
    QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i < parts.size(); i += 2) {
        // A lone last item is its own description.
        const QString description = parts[i].trimmed();
        const QString patternText = i + 1 < parts.size() ? parts[i + 1] : parts[i];
        QStringList patterns;
        for (const QString& p : patternText.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString t = p.trimmed();
            if (t.isEmpty()) continue;
            patterns.append(t == QLatin1String("*.*") ? QStringLiteral("*") : t);
        }
        if (patterns.isEmpty()) continue;
        out.append((description.isEmpty() ? patterns.join(QLatin1Char(' ')) : description) +
                   QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return out;
}

QString ShowOpenFileDialog(QWidget* owner, const QString& filter, const QString& title, int flags) {
    // Shared by every call, as the one open-file record was.
    static QString lastFolder;
    QFileDialog dialog(owner, title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode((flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList filters = OpenFileDialogFilters(filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    dialog.setDirectory(lastFolder.isEmpty() || !QDir(lastFolder).exists() ? QDir::homePath() : lastFolder);
    if (dialog.exec() != QDialog::Accepted) return QString();
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty()) return QString();
    lastFolder = dialog.directory().absolutePath();
    return chosen.first();
}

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

int InkHeight(const QFont& font) {
    const QFontMetrics metrics(font);
    return qMax(metrics.height(),
                metrics.boundingRect(QStringLiteral("\u00C4\u00C9\u00D6\u00C5gjy")).height());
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

// A selection is painted over the font's line only; marks of accented capitals reaching above
// it would be drawn in the selected text's colour (white) on the box's white, and a selected
// "Über" would read "Uber". Where the font's ink reaches past its line, the selection is a light
// tint drawn under text of the box's own colour, so the marks stay visible.
void ShowMarksInSelection(QLineEdit* box) {
    const QFont font = box->font();
    if (InkHeight(font) <= QFontMetrics(font).height()) return;
    QPalette palette = box->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor text = palette.color(group, QPalette::Text);
        const QColor base = palette.color(group, QPalette::Base);
        const QColor band = palette.color(group, QPalette::Highlight);
        const QColor tint((band.red() + 2 * base.red()) / 3, (band.green() + 2 * base.green()) / 3,
                          (band.blue() + 2 * base.blue()) / 3);
        palette.setColor(group, QPalette::Highlight, tint);
        palette.setColor(group, QPalette::HighlightedText, text);
    }
    box->setPalette(palette);
}

} // namespace

void FitRowsToFont(QAbstractItemView* view) {
    if (view) view->setItemDelegate(new InkRowDelegate(view));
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
        // The line inside a combo or spin box is sized by that box.
        const QWidget* owner = box->parentWidget();
        if (owner && (owner->inherits("QComboBox") || owner->inherits("QAbstractSpinBox"))) continue;
        ShowMarksInSelection(box);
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
