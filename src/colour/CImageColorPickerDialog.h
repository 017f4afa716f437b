#pragma once

#include <QDialog>

class CColorInfoWidget;
class CImagePreviewWidget;
class QLabel;

// A floating window that shows an image: hovering shows the colour under the
// pointer, pressing starts a colour drag onto the palette or the drawing.
class CImageColorPickerDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CImageColorPickerDialog(QWidget* parent = nullptr);

    // Asks for the image and shows the dialog; closes it when no file is
    // chosen.
    void openImage();
    // Shows an image file in the picker, as openImage does after its file
    // dialog.
    void showImageFile(const QString& fileName);

    CImagePreviewWidget* getPreview() const { return preview; }
    CColorInfoWidget* getInfo() const { return info; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QLabel* instructions = nullptr;
    CImagePreviewWidget* preview = nullptr;
    CColorInfoWidget* info = nullptr;
};
