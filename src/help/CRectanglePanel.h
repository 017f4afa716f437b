#pragma once

#include <QWidget>

class CRectangleSliderElement;
class Ui_CRectanglePanel;

// The editor of a rectangle element: its two corners in percent.
class CRectanglePanel : public QWidget
{
    Q_OBJECT

public:
    explicit CRectanglePanel(QWidget* parent = nullptr);
    ~CRectanglePanel() override;

    // Shows `element` (null: none) without writing back to it.
    void load(CRectangleSliderElement* element);
    CRectangleSliderElement* getElement() const { return element; }

private slots:
    void on_x1Spin_valueChanged(double value);
    void on_y1Spin_valueChanged(double value);
    void on_x2Spin_valueChanged(double value);
    void on_y2Spin_valueChanged(double value);

private:
    Ui_CRectanglePanel* form;
    CRectangleSliderElement* element = nullptr;
};
