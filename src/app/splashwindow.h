// Form18: the start-up splash. It counts the ten steps of the start-up on
// its bar; the catalogue upgrade writes its progress into Label5.
#pragma once

#include <QWidget>

class QLabel;
class RozadBar;

class Form18 : public QWidget {
    Q_OBJECT
public:
    explicit Form18(QWidget* parent = nullptr);

    // Centres the window and sizes its pictures; sets the title and version.
    void Form_Load();

    QWidget* Picture1 = nullptr;
    QLabel* Image1 = nullptr;
    RozadBar* RozadBar1 = nullptr;
    QLabel* Label1 = nullptr; // title
    QLabel* Label2 = nullptr; // "Loading"
    QLabel* Label3 = nullptr; // version
    QLabel* Label4 = nullptr; // the maker's web address
    QLabel* Label5 = nullptr; // progress text
};
