// Form22, the Statistics window: how many tracks, artists, albums, composers
// and genres the open catalogue holds. The caller adds the lines to ListView1
// and shows it modally; "OK", its default button, closes it (Enter presses it).
#pragma once

#include <QDialog>

class QKeyEvent;
class QTreeWidget;
class TavButton;
class ucGradContainer;

class Form22 : public QDialog {
    Q_OBJECT
public:
    explicit Form22(QWidget* parent = nullptr);

    // Adds a line: the category and the count's text.
    void AddLine(const QString& category, const QString& quantity);
    void TavButton2_Click();

    ucGradContainer* ucGradContainer1;
    QTreeWidget* ListView1;
    TavButton* TavButton2;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
