#pragma once

#include <QImage>
#include <QWidget>

class CTexture;

// Paints one texture stretched over the whole widget on a light chequer (the
// texture viewer and the preview file dialog). The texture is not owned.
class CTextureWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CTextureWidget(QWidget* parent = nullptr);

    // Stores the texture without repainting.
    void setTexture(CTexture* value) { texture = value; }
    CTexture* getTexture() const { return texture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CTexture* texture = nullptr;
    QImage background;
};
