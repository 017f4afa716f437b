#pragma once

#include <QWidget>

class CMouseButtonSliderElement;
class Ui_CMouseButtonPanel;

// The editor page of a mouse-button element. It shows its form only: the
// button and place of a mouse element are set when the element is made.
class CMouseButtonPanel : public QWidget
{
    Q_OBJECT

public:
    explicit CMouseButtonPanel(QWidget* parent = nullptr);
    ~CMouseButtonPanel() override;

    void load(CMouseButtonSliderElement* element);

private:
    Ui_CMouseButtonPanel* form;
};
