/*
 * Polls from a timer every 5 ms, which keeps firing inside a dialog's own event loop, and hands
 * each new modal widget to the first queued action, so actions must be queued before the dialog
 * opens.
 */
#include "modalanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

ModalAnswerer::ModalAnswerer() {
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start();
}

ModalAnswerer::~ModalAnswerer() {
    m_timer.stop();
}

void ModalAnswerer::then(Action action) {
    m_actions.append(std::move(action));
}

void ModalAnswerer::thenAnswer(int button) {
    then([this, button](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box) return;
        if (QAbstractButton* b = box->button(static_cast<QMessageBox::StandardButton>(button))) b->click();
    });
}

void ModalAnswerer::poll() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || w == m_handled || !w->isVisible()) return;
    // Marked before the action runs, since an action that spins an event loop lets poll() in again
    // on the same dialog.
    m_handled = w;
    if (auto* box = qobject_cast<QMessageBox*>(w))
        messages << box->windowTitle() + QLatin1Char('|') + box->text();
    if (m_actions.isEmpty()) {
        // Unexpected dialog: close it so the test fails instead of hanging.
        messages << QStringLiteral("<unexpected>");
        QPointer<QWidget> guard(w);
        QTimer::singleShot(0, w, [guard] {
            if (guard) guard->close();
        });
        return;
    }
    // Taken off the list first, so a dialog opened by this action gets the next one.
    Action action = m_actions.takeFirst();
    action(w);
}
