// Draws and edits the folder tree's labels: leaves out the pictures when the
// tree's style has none, underlines the node under the pointer while hot
// tracking is on, and asks the holder before and after an in-place rename.
#pragma once

#include <QStyledItemDelegate>

class FolderItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit FolderItemDelegate(QObject* parent = nullptr);

    bool Pictures = true;
    bool HotTracking = false;

    // The look of one node's label under those two settings.
    static void ShapeOption(QStyleOptionViewItem& option, bool pictures, bool hotTracking);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

signals:
    // Before the edit field opens; a Cancel set to non-zero keeps it shut.
    void BeforeRename(int& Cancel) const;
    // When the edit ends: with the typed label, where a Cancel set to non-zero
    // keeps the old label and a changed NewName is the label taken; or, when
    // the user gave up (Escape), with a null NewName and the label kept.
    void AfterRename(int& Cancel, QString& NewName) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
