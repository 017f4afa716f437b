#pragma once

#include <QWidget>

class CArrowSliderElement;
class Ui_CArrowPanel;

// The editor of an arrow element: its two points in percent and its label.
class CArrowPanel : public QWidget
{
    Q_OBJECT

public:
    explicit CArrowPanel(QWidget* parent = nullptr);
    ~CArrowPanel() override;

    // Shows `element` (null: none) without writing back to it.
    void load(CArrowSliderElement* element);
    CArrowSliderElement* getElement() const { return element; }

private slots:
    void on_x1Spin_valueChanged(double value);
    void on_y1Spin_valueChanged(double value);
    void on_x2Spin_valueChanged(double value);
    void on_y2Spin_valueChanged(double value);
    void on_textEdit_textChanged();

private:
    Ui_CArrowPanel* form;
    CArrowSliderElement* element = nullptr;
};
