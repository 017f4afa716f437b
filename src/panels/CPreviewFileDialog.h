#pragma once

#include <QFileDialog>

class CTexture;
class CTextureWidget;

// The file chooser of brush texture images: the toolkit's own file dialog
// with a preview of the highlighted file on its right, PNG files offered
// first, and the textures folder beside the executable in its history and
// side bar. It loads nothing into the document.
class CPreviewFileDialog : public QFileDialog
{
    Q_OBJECT

public:
    // The filter argument is not used: the filters are always PNG files and
    // all files.
    CPreviewFileDialog(QWidget* parent, const QString& caption, const QString& directory, const QString& filter);
    ~CPreviewFileDialog() override;

    // Runs the dialog in the last image folder; the chosen existing file, or
    // an empty text when it was cancelled or the choice is no file.
    static QString chooseImageFile(QWidget* parent, const QString& caption);

    CTextureWidget* getPreviewWidget() const { return preview; }
    CTexture* getPreviewTexture() const { return previewTexture; }

public slots:
    void OnCurrentChanged(const QString& path);

private:
    CTexture* previewTexture = nullptr;
    CTextureWidget* preview = nullptr;
};
