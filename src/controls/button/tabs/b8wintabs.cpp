#include "button/tabs/b8wintabs.h"

#include "button/tabs/b8wintab.h"
#include "button/tabs/tabskin.h"
#include "common/propertyrecord.h"

#include <QApplication>
#include <QPainter>
#include <stdexcept>

namespace {

QVariant U(OleColor c) {
    return QVariant::fromValue<uint>(c);
}

// The template's own font, as a new strip has it.
QFont TemplateFont() {
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    return f;
}

QFont NotBold(QFont f) {
    f.setBold(false);
    return f;
}

} // namespace

b8WinTabs::b8WinTabs(QWidget* parent) : QWidget(parent) {
    // The template tab: shown as it is until the first rebuild.
    b8WinTab* first = Element(0);
    first->setGeometry(0, 0, 133, b8WinTab::TabHeight);
    first->show();
    setMinimumHeight(b8WinTab::TabHeight);
}

b8WinTab* b8WinTabs::Element(int i) {
    while (tabs_.size() <= i) {
        const int index = int(tabs_.size());
        auto* tab = new b8WinTab(this);
        tab->setObjectName(QStringLiteral("b8WT(%1)").arg(index));
        if (index > 0) {
            // New tabs start as copies of the template.
            tab->setFont(tabs_[0]->font());
            tab->setForeColor(tabs_[0]->ForeColor());
        }
        // The strip's current index may change inside the holder's handler.
        connect(tab, &b8WinTab::Click, this, [this, index] { emit Click(table_.At(index).Key, index); });
        tabs_.push_back(tab);
    }
    return tabs_[i];
}

void b8WinTabs::SetBold(b8WinTab* tab, bool bold) {
    QFont f = tab->font();
    f.setBold(bold);
    tab->setFont(f);
}

void b8WinTabs::PlaceTabs() {
    const int c = table_.Count();
    if (c == 0) return;
    const int pitch = TabTable::Pitch(width(), c, maxButtonWidth_);
    for (int i = 0; i < c && i < tabs_.size(); ++i)
        if (pitch - 2 >= 0) tabs_[i]->setGeometry(i * pitch, 0, pitch - 2, b8WinTab::TabHeight);
}

void b8WinTabs::UpdateButtons() {
    table_.Compact();
    const int c = table_.Count();
    if (c == 0) {
        for (b8WinTab* tab : tabs_)
            tab->hide();
        while (tabs_.size() > 1)
            tabs_.takeLast()->deleteLater(); // may be inside its own Click
        return;
    }
    const int cur = table_.CurIndex();
    for (int i = 0; i < c; ++i) {
        b8WinTab* tab = Element(i);
        tab->setCaption(table_.At(i).Caption);
        if (i == cur) {
            // A current tab without a caption keeps its look.
            if (!tab->Caption().trimmed().isEmpty()) {
                tab->setValue(true);
                SetBold(tab, true);
            }
        } else {
            tab->setValue(false);
            SetBold(tab, false);
        }
        tab->show();
    }
    PlaceTabs();
    for (int i = c; i < tabs_.size(); ++i)
        tabs_[i]->hide();
}

void b8WinTabs::AddForm(const QString& sName, const QString& sCaption) {
    if (table_.Count() >= TabTable::Capacity) return;
    const int before = table_.Count();
    table_.AddForm(sName, sCaption);
    // A refused key changes nothing; an accepted (or dropped blank) one rebuilds.
    if (table_.Count() != before || before == 0) UpdateButtons();
}

void b8WinTabs::RemoveForm(const QString& sName) {
    table_.RemoveForm(sName);
    UpdateButtons();
}

void b8WinTabs::SetForm(const QString& sName) {
    const int old = table_.CurIndex();
    const int i = table_.FindExact(sName);
    if (i >= 0) setCurIndex(i);
    UpdateButtons();
    if (table_.CurIndex() != old) emit FormChanged(table_.At(table_.CurIndex()).Key, table_.CurIndex());
}

void b8WinTabs::ClsButtons() {
    table_.Clear();
    for (b8WinTab* tab : tabs_)
        tab->hide();
    while (tabs_.size() > 1)
        tabs_.takeLast()->deleteLater(); // may be inside its own Click
}

QString b8WinTabs::FormCaption(int Index) const {
    if (Index < 0 || Index >= TabTable::Capacity) throw std::out_of_range("Subscript out of range");
    return table_.At(Index).Caption;
}

void b8WinTabs::setCurIndex(int index) {
    if (!table_.SetCurIndex(index)) return;
    const int c = table_.Count();
    for (int i = 0; i < c && i < tabs_.size(); ++i) {
        tabs_[i]->setValue(i == index);
        SetBold(tabs_[i], i == index);
    }
}

void b8WinTabs::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    PlaceTabs();
}

void b8WinTabs::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The grey band behind the tabs and the line along the top: open above
    // the current and the hovered tab, whose looks have no top line.
    static const QImage band = TabSkin::StripBandStretched(TabSkin::StripBandWidth, b8WinTab::TabHeight);
    p.drawImage(0, 0, band);
    p.setPen(QColor(TabSkin::StripLine));
    p.drawLine(0, 0, TabSkin::StripLineLength - 1, 0);
}

QFont b8WinTabs::AmbientFont() const {
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

void b8WinTabs::ReadProperties(const PropertyRecord& r) {
    table_.RestoreCurIndex(r.ReadProperty(QStringLiteral("CurIndex"), -1).toInt());
    // One entry serves the tabs and the property alike.
    tabs_[0]->setFont(r.ReadProperty(QStringLiteral("Font"), AmbientFont()).value<QFont>());
    tabs_[0]->setForeColor(r.ReadProperty(QStringLiteral("ForeColor"), U(0x808080)).toUInt());
    foreColor_ = r.ReadProperty(QStringLiteral("ForeColor"), U(0)).toUInt();
    if (r.Contains(QStringLiteral("Font")))
        setFont(r.ReadProperty(QStringLiteral("Font"), font()).value<QFont>());
    maxButtonWidth_ = r.ReadProperty(QStringLiteral("MaxButtonWidth"), 157).toInt();
}

void b8WinTabs::WriteProperties(PropertyRecord& r) const {
    r.WriteProperty(QStringLiteral("CurIndex"), table_.CurIndex(), -1);
    // "Font" and "ForeColor" each hold one value that is read into both the
    // tabs and the property: the tabs' when they differ from their default,
    // else the property's. (Two writes under one key would let the second,
    // at its default, remove the first.)
    const QFont tabFont = NotBold(tabs_[0]->font());
    if (tabFont != TemplateFont())
        r.WriteProperty(QStringLiteral("Font"), tabFont);
    else if (font() != AmbientFont())
        r.WriteProperty(QStringLiteral("Font"), font());
    if (tabs_[0]->ForeColor() != 0x808080)
        r.WriteProperty(QStringLiteral("ForeColor"), U(tabs_[0]->ForeColor()));
    else
        r.WriteProperty(QStringLiteral("ForeColor"), U(foreColor_), U(0));
    r.WriteProperty(QStringLiteral("MaxButtonWidth"), maxButtonWidth_, 157);
}
