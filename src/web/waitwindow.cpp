#include "waitwindow.h"

#include "controls.h"
#include "fonts.h"
#include "lookvalues.h"
#include "skin.h"
#include "windowhelpers.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWindow>

bool WebLookupCancel = false;

namespace {

QPointer<Form10>& Loaded() {
    static QPointer<Form10> form;
    return form;
}

// Twips to pixels.
constexpr int tw(int twips) {
    return twips / 15;
}

QLabel* makeLabel(QWidget* parent, const char* name, int index, const QString& text, int l, int t, int w,
                  int h) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    if (index >= 0) label->setProperty("index", index);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(tw(l), tw(t), tw(w), tw(h));
    return label;
}

} // namespace

WaitWindowInputOnly::WaitWindowInputOnly(QWidget* alsoTo) : also_(alsoTo) {
    QCoreApplication::instance()->installEventFilter(this);
}

WaitWindowInputOnly::~WaitWindowInputOnly() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool WaitWindowInputOnly::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
        break;
    default:
        return false;
    }
    const Form10* window = Loaded().data();
    const QWidget* also = also_.data();
    if (const auto* widget = qobject_cast<const QWidget*>(watched)) {
        if (also && (widget == also || also->isAncestorOf(widget))) return false;
        return !window || widget->window() != window;
    }
    if (const auto* handle = qobject_cast<const QWindow*>(watched)) {
        // The window that holds the picker gets its input, and hands it only to the picker.
        if (also && handle == also->window()->windowHandle()) return false;
        return !window || handle != window->windowHandle();
    }
    return true;
}

Form10* Form10::Instance() {
    if (!Loaded()) {
        Loaded() = new Form10();
        Loaded()->Form_Load();
    }
    return Loaded();
}

bool Form10::IsLoaded() {
    return !Loaded().isNull();
}

void Form10::Unload() {
    delete Loaded().data();
}

Form10::Form10() : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form10"));
    // Closing through the title bar unloads the window; the run loads it again at its next update.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Search For Album Cover"));
    setFixedSize(tw(5415), tw(3735));

    ucGradContainer1 = new ucGradContainer(this);
    ucGradContainer1->setObjectName(QStringLiteral("ucGradContainer1"));
    ucGradContainer1->setGeometry(0, 0, tw(5800), tw(4005));
    ucGradContainer1->setCaption(QString());
    ucGradContainer1->setHeaderVisible(false);
    ucGradContainer1->setBackColor1(0xFFFFFF);
    ucGradContainer1->setBackColor2(0xE0E0E0);

    Picture1 = new QWidget(ucGradContainer1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(tw(120), tw(120), tw(5175), tw(2895));

    // The captions are wide enough for the longest texts the look-ups write
    // ("Artists Biography Found:"); the counters and the picture follow them.
    const QString captions[3] = {QStringLiteral("Track:"), QStringLiteral("Artist:"),
                                 QStringLiteral("Album:")};
    for (int i = 0; i < 3; ++i) {
        Label1[i] = makeLabel(Picture1, "Label1", i, captions[i], 120, 120 + 360 * i, 855, 270);
        Label2[i] = makeLabel(Picture1, "Label2", i, QStringLiteral("Label2"), 960, 120 + 360 * i, 4095, 270);
    }
    Label3 = makeLabel(Picture1, "Label3", -1, QStringLiteral("Picture:"), 120, 1440, 1455, 270);
    Label6 = makeLabel(Picture1, "Label6", -1, QStringLiteral("Album Covers Checked:"), 120, 2040, 2655, 270);
    Label5 = makeLabel(Picture1, "Label5", -1, QStringLiteral("0"), 2760, 2040, 855, 270);
    Label100 =
        makeLabel(Picture1, "Label100", -1, QStringLiteral("Album Covers Found:"), 120, 2400, 2655, 270);
    Label4 = makeLabel(Picture1, "Label4", -1, QStringLiteral("0"), 2760, 2400, 855, 270);
    Image1 = makeLabel(Picture1, "Image1", -1, QString(), 3600, 1380, 1455, 1455);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setScaledContents(false);
    // The status line has a row of its own (over the picture it could not be
    // read), in the values' column: under the captions it would read as one.
    lbWait = makeLabel(Picture1, "lbWait", -1, QString(), 960, 1110, 4095, 270);

    // Over the item rows, which the end of a run empties.
    FailureList = new QPlainTextEdit(Picture1);
    FailureList->setObjectName(QStringLiteral("FailureList"));
    FailureList->setReadOnly(true);
    FailureList->setGeometry(tw(120), tw(60), tw(4935), tw(1020));
    FailureList->hide();

    Command1 = new TavButton(ucGradContainer1);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setCaption(QStringLiteral("Cancel"));
    Command1->setStyle(5);
    Command1->setGeometry(tw(3480), tw(3240), tw(1815), tw(375));
    connect(Command1, &TavButton::Click, this, &Form10::Command1_Click);

    TavButton1 = new TavButton(ucGradContainer1);
    TavButton1->setObjectName(QStringLiteral("TavButton1"));
    TavButton1->setCaption(QStringLiteral("&OK"));
    TavButton1->setStyle(5);
    TavButton1->setGeometry(tw(2400), tw(3240), tw(1815), tw(375));
    TavButton1->hide();
    connect(TavButton1, &TavButton::Click, this, &Form10::TavButton1_Click);
}

void Form10::Form_Load() {
    CenterForm(this);
    ApplySkinToForm(this, CurrentSkin);
    TavButton1->move(Command1->x(), TavButton1->y());
    ApplyFontsToForm(this);
}

void Form10::Command1_Click() {
    WebLookupCancel = true;
    Command1->setEnabled(false);
    QCoreApplication::processEvents();
}

void Form10::TavButton1_Click() {
    close();
}

void Form10::ShowFailures(const QStringList& lines) {
    FailureList->setPlainText(lines.join(QLatin1Char('\n')));
    FailureList->setVisible(!lines.isEmpty());
    for (int i = 0; i < 3; ++i) {
        Label1[i]->setVisible(lines.isEmpty());
        Label2[i]->setVisible(lines.isEmpty());
    }
}

void Form10::closeEvent(QCloseEvent* event) {
    // Unloaded at once: the next use loads a fresh window, although this one
    // is deleted only once the click that closed it has been delivered.
    if (Loaded() == this) Loaded().clear();
    QWidget::closeEvent(event);
}
