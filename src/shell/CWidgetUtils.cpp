/*
 * Paints chequered backgrounds, crops pictures to their visible pixels, and sets up menu shortcuts
 * and button corners. The helpers share no state and can be called in any order. The four corner
 * functions differ only in the style text they pass to setButtonStyle().
 */
#include "shell/CWidgetUtils.h"

#include <QAction>
#include <QDebug>
#include <QKeySequence>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace {

// Replaces the button's whole style sheet, so a later call overrides an earlier corner style. A
// null button only gives a warning.
void setButtonStyle(QPushButton* button, const char* styleSheet)
{
    if (!button) {
        qWarning("CWidgetUtils: no button to style");
        return;
    }
    button->setStyleSheet(QString::fromLatin1(styleSheet));
}

} // namespace

QImage CWidgetUtils::createBackgroundForTransparentImages(int width, int height, int cellWidth, int cellHeight,
                                                          QColor color1, QColor color2)
{
    // Negative sizes become 0, which makes a null image that is returned unpainted.
    QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // Start from transparent so that translucent colours give a defined result.
    image.fill(Qt::transparent);

    // Cells smaller than a pixel would never cover the image.
    cellWidth = std::max(cellWidth, 1);
    // A height of 0 would also keep y from advancing, and the loop would never end.
    cellHeight = std::max(cellHeight, 1);

    QPainter painter(&image);
    // Colours alternate by the parity of row + column. A 20 x 10 image with 8 x 8 cells gets
    // columns at x 0, 8 and 16 and rows at y 0 and 8; the painter clips what sticks out.
    for (int row = 0, y = 0; y < image.height(); ++row, y += cellHeight) {
        for (int column = 0, x = 0; x < image.width(); ++column, x += cellWidth)
            painter.fillRect(x, y, cellWidth, cellHeight, (row + column) % 2 == 0 ? color1 : color2);
    }
    painter.end();
    return image;
}

// Finds the smallest rectangle around all pixels whose alpha is not 0. The image is passed by
// value, so converting it leaves the caller's picture as it was. A null image comes back null.
QImage CWidgetUtils::CropImage(QImage image)
{
    if (image.isNull())
        return image;
    // The alpha is the fourth byte of every pixel of a 32-bit image; other
    // formats are brought to one first.
    if (image.depth() != 32 || !image.hasAlphaChannel())
        image = image.convertToFormat(QImage::Format_ARGB32);

    // The bounds start inverted, so the first visible pixel sets all four, and right stays -1 when
    // there is none.
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (line[x * 4 + 3] == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }

    if (right < 0) {
        // Nothing visible: a single transparent pixel still makes a valid picture.
        QImage empty(1, 1, image.format());
        empty.fill(Qt::transparent);
        return empty;
    }
    // Both bounds are inclusive, hence the + 1: visible pixels at (3, 2) and (7, 5) give a 5 x 4
    // picture.
    return image.copy(left, top, right - left + 1, bottom - top + 1);
}

void CWidgetUtils::SetContextMenuActionShortCut(QAction* action, QString shortcut)
{
    if (!action) {
        qWarning("CWidgetUtils::SetContextMenuActionShortCut: no action for %s", qPrintable(shortcut));
        return;
    }
    action->setShortcut(QKeySequence(shortcut, QKeySequence::NativeText));
    // Menus show the text after a tab in the shortcut column. The text is appended on each call,
    // so call this once per action.
    action->setText(action->text() + "\t" + shortcut);
}

void CWidgetUtils::makeButtonLeftRounded(QPushButton* button)
{
    setButtonStyle(button,
                   "height:24px; width:100px; border-width:0px; border-top-left-radius: 10px; "
                   "border-bottom-left-radius: 10px; border-top-right-radius: 0px; border-bottom-right-radius: 0px;");
}

void CWidgetUtils::makeButtonRightRounded(QPushButton* button)
{
    setButtonStyle(button,
                   "height:24px; width:100px; border-width:0px; border-top-left-radius: 0px; "
                   "border-bottom-left-radius: 0px; border-top-right-radius: 10px; border-bottom-right-radius: 10px;");
}

void CWidgetUtils::makeButtonNoRounded(QPushButton* button)
{
    setButtonStyle(button,
                   "height:24px; width:100px; border-width:0px; border-top-left-radius: 0px; "
                   "border-bottom-left-radius: 0px; border-top-right-radius: 0px; border-bottom-right-radius: 0px;");
}

void CWidgetUtils::makeButtonBothRounded(QPushButton* button)
{
    setButtonStyle(button,
                   "height:24px; width:100px; border-width:0px; border-top-left-radius: 10px; "
                   "border-bottom-left-radius: 10px; border-top-right-radius: 10px; border-bottom-right-radius: 10px;");
}
