/*
 * Shows a colour as text and as a filled square, both replaced by each updateColor call. Until the
 * first call the text reads all zeros and the square has no colour of its own.
 */
#include "colour/CColorInfoWidget.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

CColorInfoWidget::CColorInfoWidget(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    label = new QLabel(tr("RGBA: (%1, %2, %3, %4)").arg(0).arg(0).arg(0).arg(0), this);
    label->setMinimumSize(200, 30);
    swatch = new QFrame(this);
    swatch->setFixedSize(100, 100);
    swatch->setFrameShape(QFrame::Box);
    layout->addWidget(label);
    layout->addWidget(swatch);
}

void CColorInfoWidget::updateColor(QColor color)
{
    label->setText(
        tr("RGBA: (%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha()));
    // HexArgb puts alpha first: red 255 with alpha 128 becomes #80ff0000.
    swatch->setStyleSheet(QString("background-color: %1;").arg(color.name(QColor::HexArgb)));
}
