/*
 * Styles the tree's labels and reports in-place renames. A rename starts in createEditor, which
 * emits BeforeRename, and ends in setModelData on a commit or in the closeEditor handler when the
 * user gives up; both ends emit AfterRename. Receivers answer through reference arguments, so they
 * must be connected directly for the answer to be there when emit returns.
 */
#include "foldertree/folderitemdelegate.h"

#include <QLineEdit>

FolderItemDelegate::FolderItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {
    connect(this, &QAbstractItemDelegate::closeEditor, this, [this](QWidget*, EndEditHint hint) {
        // Commits close with other hints and are reported by setModelData; without this test they
        // would be reported twice.
        if (hint != RevertModelCache) return;
        int cancel = 0;
        QString none;
        emit AfterRename(cancel, none);
    });
}

void FolderItemDelegate::ShapeOption(QStyleOptionViewItem& option, bool pictures, bool hotTracking) {
    if (!pictures) {
        option.features &= ~QStyleOptionViewItem::HasDecoration;
        option.icon = QIcon();
        option.decorationSize = QSize(0, 0);
    }
    if (hotTracking && (option.state & QStyle::State_MouseOver)) {
        option.font.setUnderline(true);
        option.palette.setColor(QPalette::Text, option.palette.color(QPalette::Link));
    } else {
        // Without hot tracking the node under the pointer looks like any other.
        option.state &= ~QStyle::State_MouseOver;
    }
}

void FolderItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    // The base class has to fill the option first, or it would put back the icon that ShapeOption
    // removes.
    QStyledItemDelegate::initStyleOption(option, index);
    ShapeOption(*option, Pictures, HotTracking);
}

QWidget* FolderItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    int cancel = 0;
    emit BeforeRename(cancel);
    if (cancel != 0) return nullptr;
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void FolderItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
    auto* field = qobject_cast<QLineEdit*>(editor);
    if (!field) return;
    int cancel = 0;
    QString name = field->text();
    emit AfterRename(cancel, name);
    if (cancel != 0) return;
    model->setData(index, name, Qt::EditRole);
}
