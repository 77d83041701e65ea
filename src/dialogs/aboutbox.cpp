/*
 * Builds the about box in code and fills it from the program's data. The constructor creates the
 * controls at fixed places and then calls Form_Load, which sets the texts and the icon and so
 * needs the labels to exist. Clicks on the mail label arrive through eventFilter, while the OK
 * button and the Enter keys both end in Command1_Click, which closes the dialog. ShowModal runs
 * the whole life of one box.
 */
#include "aboutbox.h"

#include "appinfo.h"
#include "button/tavbutton.h"
#include "documents.h"
#include "formhooks.h"
#include "gradcontainer/ucgradcontainer.h"

#include <QApplication>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& geometry) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText); // captions may come from language files
    label->setGeometry(geometry);
    return label;
}

// The main window, found by its name (it may not exist, as in tests).
QWidget* MainWindow() {
    // Takes the first top-level widget with this name; callers must cope with null.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Form1")) return w;
    return nullptr;
}

} // namespace

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setModal(true);
    // Set before the container is placed, because its geometry is copied from rect().
    setFixedSize(400, 190);

    ucGradContainer1 = new ucGradContainer(this);
    ucGradContainer1->setObjectName(QStringLiteral("ucGradContainer1"));
    ucGradContainer1->setGeometry(rect());
    ucGradContainer1->setCaption(QString());
    ucGradContainer1->setHeaderHeight(1);
    ucGradContainer1->setBackColor1(0x404040);
    ucGradContainer1->setBackColor2(0xE0E0E0);

    Image1 = MakeLabel(ucGradContainer1, "Image1", QRect(20, 40, 48, 48));
    Image1->setAlignment(Qt::AlignCenter);
    Label1 = MakeLabel(ucGradContainer1, "Label1", QRect(84, 36, 300, 26));
    QFont big = Label1->font();
    big.setPointSize(big.pointSize() + 5);
    big.setBold(true);
    Label1->setFont(big);
    Label2 = MakeLabel(ucGradContainer1, "Label2", QRect(84, 64, 300, 20));
    Label3 = MakeLabel(ucGradContainer1, "Label3", QRect(84, 86, 300, 20));
    Label3->setText(QStringLiteral("Catalogue of your music collection."));
    Label4 = MakeLabel(ucGradContainer1, "Label4", QRect(84, 110, 300, 20));
    Label4->setText(AppInfo::SupportMail());
    Label4->setCursor(Qt::PointingHandCursor);
    QFont link = Label4->font();
    link.setUnderline(true);
    Label4->setFont(link);
    QPalette pal = Label4->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 0xC0));
    Label4->setPalette(pal);
    // The label gets its click behaviour from this dialog's eventFilter.
    Label4->installEventFilter(this);

    Command1 = new TavButton(ucGradContainer1);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setStyle(5);
    Command1->setCaption(QStringLiteral("OK"));
    Command1->setGeometry(296, 148, 88, 26);
    connect(Command1, &TavButton::Click, this, &frmAbout::Command1_Click);

    // Runs last, so the skin is applied when all the controls are in place.
    Form_Load();
}

void frmAbout::Form_Load() {
    FormHooks::ApplySkinToForm(this);
    FormHooks::CenterForm(this);
    QWidget* main = MainWindow();
    // Without a main window the caption comes from AppInfo instead.
    setWindowTitle(QStringLiteral(" ") + (main ? main->windowTitle() : AppInfo::MainCaption()));
    Label1->setText(AppInfo::Title());
    Label2->setText(
        QStringLiteral("Version: %1.%2").arg(AppInfo::VersionMajor()).arg(AppInfo::VersionMinor()));
    // The main window's icon is preferred; the application's icon stands in when there is no main
    // window or it has none. The 32 pixel picture sits centred in the 48 pixel label.
    const QIcon icon = main && !main->windowIcon().isNull() ? main->windowIcon() : QApplication::windowIcon();
    Image1->setPixmap(icon.pixmap(32, 32));
}

void frmAbout::Command1_Click() {
    accept();
}

void frmAbout::Label4_Click() {
    // A failing mail program gives no message.
    shell::OpenAddress(AppInfo::SupportMailUrl());
}

bool frmAbout::eventFilter(QObject* watched, QEvent* e) {
    // The event type is checked before the casts, which are valid only for mouse events. Qt sends
    // the release to the label that was pressed even if the pointer has left it, so the rectangle
    // test lets the user cancel by dragging away.
    if (watched == Label4 && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton &&
        Label4->rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint())) {
        Label4_Click();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

// OK is the box's only button: Enter presses it, as Escape closes the box.
void frmAbout::keyPressEvent(QKeyEvent* e) {
    // Key_Return is the main key and Key_Enter the keypad's. Other keys go to QDialog, which
    // handles Escape.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Command1_Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmAbout::ShowModal(QWidget* owner) {
    // The box lives on the stack: exec blocks until it closes, and it is destroyed on return.
    frmAbout about(owner);
    about.exec();
}
