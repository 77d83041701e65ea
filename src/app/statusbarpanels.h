// The main window's status bar: four text panels, numbered from 1 — the
// track count, the open catalogue, the program's state ("Ready", playback)
// and the list filter.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;

class StatusBarPanels : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPanelCount = 4;

    explicit StatusBarPanels(QWidget* parent = nullptr);

    // Panels 1 to 4; other numbers are ignored (and read as "").
    void setPanelText(int panel, const QString& text);
    QString panelText(int panel) const;
    QLabel* panel(int panel) const;

    QSize sizeHint() const override;

private:
    QLabel* panels_[kPanelCount] = {};
};
