#pragma once

#include <QDialog>
#include <QSize>

namespace Ui {
class CResizeDialog;
}

// Asks for a new page size, keeping the page's aspect ratio while its
// button is down, and whether the objects are scaled with the page.
class CResizeDialog : public QDialog
{
    Q_OBJECT

public:
    CResizeDialog(int width, int height, QWidget* parent);
    ~CResizeDialog() override;

    // The two spin boxes' values, width first.
    QSize getResolution() const;
    bool shouldResizeMeshesToo() const;

private slots:
    void on_resizeButton_clicked();
    void on_cancelButton_clicked();
    void on_widthSpinBox_valueChanged(int v);
    void on_heightSpinBox_valueChanged(int v);

private:
    int pageWidth;
    int pageHeight;
    Ui::CResizeDialog* ui;
};
