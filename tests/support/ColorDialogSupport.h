#pragma once

#include <QColor>
#include <QColorDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "colour/CSimpleColorSelector.h"

// Presses the swatch and answers its colour dialog as a user would: picks
// `colour` and presses OK, presses the transparent-colour button
// (`transparentButton`), or cancels (an invalid colour).
inline void pickSwatchColor(CSimpleColorSelector* swatch, QColor colour, bool transparentButton = false)
{
    QTimer::singleShot(0, swatch, [swatch, colour, transparentButton]() {
        auto* dialog = swatch->findChild<QColorDialog*>();
        if (!dialog)
            return;
        if (transparentButton) {
            if (auto* button = dialog->findChild<QPushButton*>(CSimpleColorSelector::TransparentButtonName))
                button->click();
        } else if (colour.isValid()) {
            dialog->setCurrentColor(colour);
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
    QTest::mouseClick(swatch, Qt::LeftButton);
}
