// Answers the modal dialogs a helper opens, one after the other, and keeps
// what they said, so tests can drive message boxes and file dialogs.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

class ModalAnswerer {
public:
    using Action = std::function<void(QWidget*)>;

    ModalAnswerer();
    ~ModalAnswerer();

    // The next modal dialog gets this action.
    void then(Action action);
    // The next modal dialog must be a message box; it is answered with `button`.
    void thenAnswer(int button);

    // "title|text" of every message box seen, in order.
    QStringList messages;
    int pending() const { return static_cast<int>(m_actions.size()); }

private:
    void poll();
    QTimer m_timer;
    QList<Action> m_actions;
    // The dialog last handled; a QPointer, since the next dialog may be
    // built at the same address once this one is gone.
    QPointer<QWidget> m_handled;
};
