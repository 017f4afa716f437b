#pragma once

#include <QSize>
#include <QtGlobal>
#include <vector>

// The picture a repaint last showed on the canvas, copied from the window's
// back buffer into a texture, with a key that describes everything it was
// drawn from. A repaint whose key is the same shows the texture with one
// quad instead of drawing the frame again. Every call needs the canvas's
// context current.
class CKeptPicture
{
public:
    // Copies the `size` device pixels of the window's back buffer into the
    // texture (made or remade at that size) and keeps `key` with them.
    void keep(const std::vector<quint32>& key, const QSize& size);
    // Whether the kept picture was drawn from `key` at `size`.
    bool matches(const std::vector<quint32>& key, const QSize& size) const;
    // Draws the kept picture over the window's whole back buffer,
    // `logical` being the widget's size in its own units.
    void show(const QSize& logical) const;
    // The next repaint draws anew; the texture stays for the next keep.
    void forget();
    // Deletes the texture.
    void release();

private:
    unsigned int texture = 0;
    QSize textureSize;
    QSize size;
    std::vector<quint32> key;
    bool kept = false;
};
