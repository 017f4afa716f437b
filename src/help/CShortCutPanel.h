#pragma once

#include <QWidget>

class CShortCutSliderElement;
class Ui_CShortCutPanel;

// The editor of a key-combination element: the position of its first cap
// in percent (the keys themselves are not edited here).
class CShortCutPanel : public QWidget
{
    Q_OBJECT

public:
    explicit CShortCutPanel(QWidget* parent = nullptr);
    ~CShortCutPanel() override;

    // Shows `element` (null: none) without writing back to it.
    void load(CShortCutSliderElement* element);
    CShortCutSliderElement* getElement() const { return element; }

private slots:
    void on_x1Spin_valueChanged(double value);
    void on_y1Spin_valueChanged(double value);

private:
    Ui_CShortCutPanel* form;
    CShortCutSliderElement* element = nullptr;
};
