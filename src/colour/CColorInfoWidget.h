#pragma once

#include <QColor>
#include <QWidget>

class QFrame;
class QLabel;

// Shows one colour's components and a swatch of it.
class CColorInfoWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CColorInfoWidget(QWidget* parent = nullptr);

    QLabel* getLabel() const { return label; }
    QFrame* getSwatch() const { return swatch; }

public slots:
    void updateColor(QColor color);

private:
    QLabel* label = nullptr;
    QFrame* swatch = nullptr;
};
