/*
 * Builds a fixed-size modal dialog around two text boxes and hands their contents over as one
 * pair. The constructor creates and wires the controls, then has Form_Load fill in the long texts.
 * OK stores the pair, emits it and closes, while Cancel just closes and leaves the stored answer
 * without a value. Neither text is checked here: Form6 drops the request when either part is blank
 * after trimming.
 */
#include "replacepathdialog.h"

#include "button/tavbutton.h"
#include "controlnames.h"
#include "dialogparts.h"
#include "folderdialogresults.h"
#include "gradcontainer/ucgradcontainer.h"
#include "lookvalues.h"
#include "skin.h"
#include "translate.h"
#include "windowhelpers.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

Form23::Form23(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form23"));
    setWindowTitle(QStringLiteral("Replace Path"));
    setModal(true);
    // Closing also deletes the dialog, so it must be created with new and its answer copied out
    // before then.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(520, 262);

    ucGradContainer1 = DialogParts::Background(this, /*grey=*/false);

    Label3 = DialogParts::Label(ucGradContainer1, "Label3", QString(), QRect(12, 10, 496, 40));
    Label4 = DialogParts::Label(ucGradContainer1, "Label4", QString(), QRect(12, 56, 496, 76));
    Label1 =
        DialogParts::Label(ucGradContainer1, "Label1", QStringLiteral("Old Path:"), QRect(12, 146, 80, 24));
    Label2 =
        DialogParts::Label(ucGradContainer1, "Label2", QStringLiteral("New Path:"), QRect(12, 180, 80, 24));
    // Both boxes share one object name and differ by control index; tops at 146 and 180 line up
    // with Label1 and Label2.
    for (int i = 0; i < 2; ++i) {
        Text1[i] = new QLineEdit(ucGradContainer1);
        Text1[i]->setObjectName(QStringLiteral("Text1"));
        SetControlIndex(Text1[i], i);
        Text1[i]->setGeometry(96, 146 + 34 * i, 412, 24);
        Text1[i]->installEventFilter(this);
    }
    setTabOrder(Text1[0], Text1[1]);
    TavButton1 = DialogParts::Button(ucGradContainer1, "TavButton1", QStringLiteral("&OK"),
                                     QRect(316, 220, 92, 30), DialogParts::kOwnStyle);
    TavButton2 = DialogParts::Button(ucGradContainer1, "TavButton2", QStringLiteral("&Cancel"),
                                     QRect(416, 220, 92, 30), DialogParts::kOwnStyle);
    connect(TavButton1, &TavButton::Click, this, &Form23::TavButton1_Click);
    connect(TavButton2, &TavButton::Click, this, &Form23::TavButton2_Click);

    // Must come last, since it writes to labels created above.
    Form_Load();
}

void Form23::Form_Load() {
    if (parentWidget()) setWindowIcon(parentWidget()->window()->windowIcon());
    DialogParts::Dress(this, /*fonts=*/false);
    Label3->setText(QStringLiteral("With this function you can replace an existing path with a new one") +
                    QLatin1Char('\n') +
                    QStringLiteral("if you have moved your original folder to another folder or drive."));
    // The example in this system's own path form.
    Label4->setText(QStringLiteral("For example, ") + QLatin1Char('\n') +
                    QStringLiteral("to replace '/MyMusic/Mp3/myfile.mp3'") + QStringLiteral(" with ") +
                    QStringLiteral("'/MyDocuments/MyMusic/Mp3/myfile.mp3'") + QLatin1Char('\n') +
                    QStringLiteral("use as Old Path: /") + QLatin1Char('\n') +
                    QStringLiteral("and as New Path: /MyDocuments/"));
}

// Selects a box's whole text when it gains focus. The event is still passed on, and the box as
// timer context cancels the call if it is destroyed first.
bool Form23::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        for (QLineEdit* box : Text1)
            if (watched == box)
                // After the focus change settles, or the click that brought the focus undoes it.
                QTimer::singleShot(0, box, [box] { box->selectAll(); });
    return QDialog::eventFilter(watched, event);
}

void Form23::TavButton1_Click() {
    answer_ = PathReplacement{Text1[0]->text(), Text1[1]->text()};
    // Emitted before close, while the dialog and the referenced answer still exist.
    emit Answered(*answer_);
    close();
}

void Form23::TavButton2_Click() {
    close();
}
