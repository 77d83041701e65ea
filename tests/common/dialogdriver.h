// A test's hand on a modal dialog: acts on the window registered under a name once it is on
// screen, as a user would while the command that showed it waits.
#pragma once

#include "forms.h"

#include <functional>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>

// Acts on a modal dialog once it is on screen (the command's show blocks).
class DialogDriver {
public:
    DialogDriver(const QString& name, std::function<void(QWidget*)> act) : name_(name), act_(std::move(act)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* w = Forms::Loaded(name_);
            if (!w || !w->isVisible() || done_) return;
            done_ = true;
            timer_.stop();
            act_(w);
        });
        timer_.start(10);
    }
    bool done() const { return done_; }

private:
    QString name_;
    std::function<void(QWidget*)> act_;
    QTimer timer_;
    bool done_ = false;
};
