/*
 * Creates controls that their parent widget then owns, so callers may keep the returned pointers
 * but need not delete them, and runs the steps that finish a window's look.
 */
#include "dialogparts.h"

#include "button/tavbutton.h"
#include "fonts.h"
#include "gradcontainer/ucgradcontainer.h"
#include "lookvalues.h"
#include "skin.h"
#include "translate.h"
#include "windowhelpers.h"

#include <QLabel>

namespace DialogParts {

TavButton* Button(QWidget* parent, const char* name, const QString& caption, const QRect& geometry,
                  int style) {
    auto* button = new TavButton(parent);
    button->setObjectName(QLatin1String(name));
    // With kOwnStyle (-1) the call is skipped and the style set by the button's constructor
    // stands.
    if (style != kOwnStyle) button->setStyle(style);
    button->setCaption(caption);
    button->setGeometry(geometry);
    return button;
}

QLabel* Label(QWidget* parent, const char* name, const QString& caption, const QRect& geometry) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText); // captions may come from language files
    label->setText(caption);
    label->setGeometry(geometry);
    return label;
}

ucGradContainer* Background(QWidget* window, bool grey) {
    auto* container = new ucGradContainer(window);
    container->setObjectName(QStringLiteral("ucGradContainer1"));
    // Takes the window's size at this moment; a later resize is not followed here, so size the
    // window first.
    container->setGeometry(window->rect());
    container->setCaption(QString());
    container->setHeaderHeight(1);
    if (grey) {
        container->setBackColor1(0x404040);
        container->setBackColor2(0xE0E0E0);
    }
    return container;
}

void Dress(QWidget* window, bool fonts) {
    ApplySkinToForm(window, CurrentSkin);
    if (fonts) ApplyFontsToForm(window);
    TranslateForm(window, Current_Language);
    // Centred last, so the position is worked out after the steps that may alter the window.
    CenterForm(window);
}

} // namespace DialogParts
