// How a small dialog hands its answer back to the code that opened it: the
// dialog names its answer's type (AnswerType), emits Answered with it when the
// user confirms, and keeps it for Answer(); a dialog closed without an answer
// answers nothing. AskDialog catches the answer while the dialog is shown, so
// a dialog that destroys itself on closing still hands it over.
#pragma once

#include <optional>
#include <QMetaObject>
#include <QObject>

// Runs `show` (which shows `dialog` modally and returns when it closed) and
// returns the last answer the dialog gave meanwhile; nothing when it gave
// none or `dialog` is null.
template <typename Dialog, typename Show>
std::optional<typename Dialog::AnswerType> AskDialog(Dialog* dialog, Show&& show) {
    std::optional<typename Dialog::AnswerType> answer;
    QMetaObject::Connection taken;
    if (dialog)
        taken = QObject::connect(dialog, &Dialog::Answered,
                                 [&answer](const typename Dialog::AnswerType& given) { answer = given; });
    show();
    QObject::disconnect(taken);
    return answer;
}
