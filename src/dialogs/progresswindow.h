// Form14: the progress window of long operations. It has no logic of its
// own: the caller sets RozadBar1's maximum, the title (Label1) and the
// message (Label2), shows the window without making it modal, updates the
// bar as it goes and unloads the window when it is done. Each use starts
// afresh, since unloading destroys the window.
#pragma once

#include <QWidget>

class QLabel;
class RozadBar;
class TavButton;
class ucGradContainer;

class Form14 : public QWidget {
    Q_OBJECT
public:
    // The window, loaded on first use since the last Unload.
    static Form14* Instance();
    static bool IsLoaded();
    // Destroys the window if it is loaded.
    static void Unload();

    void Form_Load();

    // For an operation that can stop: a Cancel button under the bar (the window grows to hold
    // it). Cancelled() is true once it or Escape was pressed; the operation looks at it as it goes.
    void ShowCancel();
    bool Cancelled() const { return cancelled_; }

    ucGradContainer* ucGradContainer1;
    QLabel* Label1;
    QLabel* Label2;
    RozadBar* RozadBar1;
    TavButton* Command1 = nullptr; // Cancel, once ShowCancel made it

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Form14();
    bool cancelled_ = false;
};
