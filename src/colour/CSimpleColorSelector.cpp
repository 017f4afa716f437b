#include "colour/CSimpleColorSelector.h"
#include "prompt/CPromptService.h"

#include <QColorDialog>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

const char* CSimpleColorSelector::TransparentButtonName = "transparentColorButton";

CSimpleColorSelector::CSimpleColorSelector(QWidget* parent)
    : CSimpleColorSelector(QColor(Qt::white), parent)
{
}

CSimpleColorSelector::CSimpleColorSelector(QColor value, QWidget* parent)
    : QWidget(parent)
    , color(value)
{
}

void CSimpleColorSelector::setColor(QColor value)
{
    color = value;
    // Drawn with the rest of the window: a repaint here would draw every
    // other part of the window waiting to be drawn (an opened drawing's
    // canvas and timeline) at once.
    update();
}

void CSimpleColorSelector::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    pickColor();
}

void CSimpleColorSelector::pickColor()
{
    QColorDialog dialog(color, this);
    dialog.setOptions(QColorDialog::ShowAlphaChannel | QColorDialog::DontUseNativeDialog);
    dialog.setWindowTitle(tr("Select Background Color"));

    auto* transparent = new QPushButton(&dialog);
    transparent->setObjectName(TransparentButtonName);
    transparent->setGeometry(550, 200, 58, 25);
    transparent->setIcon(QIcon(":images/transparentColorBackground.png"));
    transparent->setToolTip(tr("Use Transparent Background"));
    connect(transparent, &QPushButton::clicked, &dialog, [&dialog]() {
        dialog.setCurrentColor(QColor(0, 0, 0, 0));
        dialog.accept();
    });

    if (CPromptService::instance().run(&dialog) != QDialog::Accepted)
        return;
    const QColor picked = dialog.currentColor();
    if (!picked.isValid())
        return;
    color = picked;
    update();
    emit onColorChange(color);
}

void CSimpleColorSelector::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A transparent colour leaves what lies behind the swatch visible.
    painter.fillRect(rect(), color);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
