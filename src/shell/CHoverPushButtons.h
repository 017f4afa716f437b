#pragma once

#include <QPushButton>

// A push button that reports when the pointer enters and leaves it.
class CHoverPushButtons : public QPushButton
{
    Q_OBJECT

public:
    explicit CHoverPushButtons(QWidget* parent = nullptr);

signals:
    void onEnter();
    void onLeave();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
};
