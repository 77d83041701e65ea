#include "statusbarpanels.h"

#include <QHBoxLayout>
#include <QLabel>

StatusBarPanels::StatusBarPanels(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    // The panels reach the window's bottom edge: a margin under them, with
    // the sunken frames' light lower edge, showed as a white strip.
    layout->setContentsMargins(2, 2, 2, 0);
    layout->setSpacing(2);
    // Count, catalogue and state keep a fixed share; the filter takes the rest.
    const int stretch[kPanelCount] = {2, 3, 3, 6};
    for (int i = 0; i < kPanelCount; ++i) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setFrameShape(QFrame::StyledPanel);
        label->setMinimumWidth(0);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->addWidget(label, stretch[i]);
        panels_[i] = label;
    }
    setAutoFillBackground(true);
}

void StatusBarPanels::setPanelText(int panel, const QString& text) {
    if (QLabel* l = this->panel(panel)) l->setText(text);
}

QString StatusBarPanels::panelText(int panel) const {
    const QLabel* l = this->panel(panel);
    return l ? l->text() : QString();
}

QLabel* StatusBarPanels::panel(int panel) const {
    if (panel < 1 || panel > kPanelCount) return nullptr;
    return panels_[panel - 1];
}

QSize StatusBarPanels::sizeHint() const {
    return QSize(400, 25);
}
