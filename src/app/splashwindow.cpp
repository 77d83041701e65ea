/*
 * Lays out the start-up splash in two stages. The constructor creates the child widgets at fixed
 * pixel positions inside a 420 by 210 window and leaves the title, version and progress texts
 * empty. Form_Load then fits the pictures to the window and fills in title and version, so it has
 * to run before the splash is shown with them. The children hang on Picture1 or on the window, and
 * Qt deletes them along with it.
 */
#include "splashwindow.h"

#include "appglobals.h"
#include "imagelist.h"
#include "progressbar/rozadbar.h"
#include "windowhelpers.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

namespace {

// Plain text format shows angle brackets or an ampersand in a text as typed instead of reading
// them as markup.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& r) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setGeometry(r);
    l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return l;
}

// The fill covers the whole pixmap, because a new QPixmap starts with undefined content. The icon
// is centred by its actual size: 64 by 64 in a 110 by 210 band lands at 23, 73.
QPixmap sideBand(int w, int h) {
    QPixmap pm(w, h);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(0x2a, 0x4d, 0x7a));
    g.setColorAt(1, QColor(0x10, 0x1c, 0x2c));
    p.fillRect(pm.rect(), g);
    const QPixmap icon = ApplicationIcon().pixmap(64);
    p.drawPixmap((w - icon.width()) / 2, (h - icon.height()) / 2, icon);
    return pm;
}

} // namespace

Form18::Form18(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Form18"));
    resize(420, 210);
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(0, 0, 420, 210);
    // A child widget paints no background of its own by default; without this the palette colour
    // set below would not show.
    Picture1->setAutoFillBackground(true);
    QPalette pal = Picture1->palette();
    pal.setColor(QPalette::Window, QColor(0x20, 0x2a, 0x36));
    Picture1->setPalette(pal);
    Image1 = new QLabel(Picture1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 110, 210);
    Image1->setScaledContents(true);
    Image1->setPixmap(sideBand(110, 210));
    Label1 = label(Picture1, "Label1", QString(), QRect(125, 24, 285, 32));
    QFont f = Label1->font();
    f.setPointSize(16);
    f.setBold(true);
    Label1->setFont(f);
    Label3 = label(Picture1, "Label3", QString(), QRect(125, 60, 285, 18));
    Label2 = label(Picture1, "Label2", QStringLiteral("Loading"), QRect(125, 112, 285, 18));
    RozadBar1 = new RozadBar(Picture1);
    RozadBar1->setObjectName(QStringLiteral("RozadBar1"));
    RozadBar1->setGeometry(125, 132, 280, 17);
    Label5 = label(Picture1, "Label5", QString(), QRect(125, 152, 285, 18));
    Label4 = label(Picture1, "Label4", QStringLiteral("cantorra.example.org"), QRect(125, 184, 285, 18));
}

void Form18::Form_Load() {
    CenterForm(this);
    // Width flows from the window to Picture1, then height flows back from Picture1 to the window
    // and on to Image1.
    Picture1->resize(width(), Picture1->height());
    resize(width(), Picture1->height());
    Image1->resize(Image1->width(), height());
    Label1->setText(AppTitle());
    Label3->setText(QStringLiteral("Version ") + QString::number(AppMajorVersion()) + QLatin1Char('.') +
                    QString::number(AppMinorVersion()));
}
