#pragma once

#include <QDialog>

namespace Ui {
class CNewColorPaletteDialog;
}

// Asks for the name of a new palette and whether it starts as a copy of the
// current one or empty.
class CNewColorPaletteDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CNewColorPaletteDialog(QWidget* parent = nullptr);
    ~CNewColorPaletteDialog() override;

    QString getName() const;
    bool isNewFreshPalette() const;
    Ui::CNewColorPaletteDialog* getForm() const { return ui; }

private:
    Ui::CNewColorPaletteDialog* ui = nullptr;
};
