// b8WinTabs: a horizontal strip of up to 26 tabs (b8WinTab), one per entry
// of key and caption, side by side with equal widths capped by
// MaxButtonWidth. A click on a tab raises Click(key, index); the holder makes
// it current by writing CurIndex (white face, bold caption).
#pragma once

#include "button/tabs/tabtable.h"
#include "common/olecolor.h"

#include <QFont>
#include <QVector>
#include <QWidget>

class b8WinTab;
class PropertyRecord;

class b8WinTabs : public QWidget {
    Q_OBJECT
public:
    explicit b8WinTabs(QWidget* parent = nullptr);

    // Appends a tab unless the key is known (case and outer spaces ignored)
    // or all 26 are used; then rebuilds the tabs.
    void AddForm(const QString& sName, const QString& sCaption);
    // Removes the first tab whose key matches without regard to case.
    void RemoveForm(const QString& sName);
    // Makes the tab whose key is exactly sName current; FormChanged when the
    // current index changed.
    void SetForm(const QString& sName);
    // Empties every entry and hides the tabs; CurIndex is kept.
    void ClsButtons();
    // Rebuilds the tabs from the entries.
    void UpdateButtons();
    // Number of tabs minus 1 (-1 for none).
    int GetUBound() const { return table_.Count() - 1; }
    // Caption of entry Index; std::out_of_range outside 0..25.
    QString FormCaption(int Index) const;

    int CurIndex() const { return table_.CurIndex(); }
    // Ignored for an index with no tab; otherwise marks that tab current.
    void setCurIndex(int index);
    int MaxButtonWidth() const { return maxButtonWidth_; }
    // Takes effect at the next rebuild or resize.
    void setMaxButtonWidth(int pixels) { maxButtonWidth_ = pixels; }
    // Stored and saved only; the tabs take their colour from the record.
    OleColor ForeColor() const { return foreColor_; }
    void setForeColor(OleColor c) { foreColor_ = c; }
    // The strip's Font (setFont) is likewise stored and saved only.

    // Tab element i (0..), or nullptr.
    b8WinTab* Tab(int i) const { return i >= 0 && i < tabs_.size() ? tabs_[i] : nullptr; }

    void ReadProperties(const PropertyRecord& record);
    void WriteProperties(PropertyRecord& record) const;

    QSize sizeHint() const override { return QSize(400, b8WinTab_Height); }

signals:
    void Click(const QString& sFormName, int Index);
    void FormChanged(const QString& sFormName, int Index);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    static constexpr int b8WinTab_Height = 24;
    b8WinTab* Element(int i);
    QFont AmbientFont() const;
    void PlaceTabs();
    void SetBold(b8WinTab* tab, bool bold);

    TabTable table_;
    QVector<b8WinTab*> tabs_;
    int maxButtonWidth_ = 157;
    OleColor foreColor_ = 0;
};
