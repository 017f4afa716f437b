#pragma once

#include <QDialog>

class CTexture;
namespace Ui {
class CTextureViewerDialog;
}

// A small modal window showing one brush texture at the window's size with
// its pixel size beside it.
class CTextureViewerDialog : public QDialog
{
    Q_OBJECT

public:
    CTextureViewerDialog(QWidget* parent, CTexture* texture);
    ~CTextureViewerDialog() override;

private slots:
    void on_buttonBox_accepted();

private:
    CTexture* texture = nullptr;
    Ui::CTextureViewerDialog* ui = nullptr;
};
