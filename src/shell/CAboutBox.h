#pragma once

#include <QDialog>

#include "ui_CAboutBox.h"

// The About window: logo, version, credit, the project's web site, notices
// and an "I got it" button.
class CAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit CAboutBox(QWidget* parent);

    const Ui_aboutDialog& form() const { return ui; }

private slots:
    void on_okButton_clicked();

private:
    Ui_aboutDialog ui;
};
