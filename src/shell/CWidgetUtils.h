#pragma once

#include <QColor>
#include <QImage>
#include <QString>

class QAction;
class QObject;
class QPushButton;

// Small helpers shared by many panels: a chequered background for showing
// transparent pictures, cropping an image to its visible part, context-menu
// shortcuts and the corner styles of segmented button rows.
class CWidgetUtils
{
public:
    CWidgetUtils() = delete;

    static QImage createBackgroundForTransparentImages(int width, int height, int cellWidth, int cellHeight,
                                                       QColor color1, QColor color2);
    static QImage CropImage(QImage image);
    static void SetContextMenuActionShortCut(QAction* action, QString shortcut);
    static void makeButtonLeftRounded(QPushButton* button);
    static void makeButtonRightRounded(QPushButton* button);
    static void makeButtonNoRounded(QPushButton* button);
    static void makeButtonBothRounded(QPushButton* button);
};
