#pragma once

#include <QSpinBox>

// A spin box that gives the keyboard focus back to the canvas when editing
// finishes, so the canvas's single-key shortcuts work again at once.
class CSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit CSpinBox(QWidget* parent = nullptr);

private slots:
    void afterEdit();
};
