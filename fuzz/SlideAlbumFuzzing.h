#pragma once

// One slide album input, as the fuzz target and the corpus replay test run
// it: read from text (with no picture files beside it), written back and
// read again; what was read must come back with the same slides, frames and
// elements. Returns false when that round trip differs.
#include <QByteArray>
#include <QString>

#include "help/CSliderAlbum.h"
#include "help/CSliderItem.h"

inline bool exerciseSlideAlbum(const QByteArray& text)
{
    const QString nowhere = QStringLiteral("/nonexistent-slide-album-folder");
    CSliderAlbum album;
    if (!album.loadFromText(text, nowhere))
        return album.count() == 0;
    album.next();
    album.prior();
    CSliderAlbum again;
    if (!again.loadFromText(album.toText(), nowhere) || again.count() != album.count())
        return false;
    for (int i = 0; i < album.count(); ++i) {
        const CSliderItem* first = album.slideAt(i);
        const CSliderItem* second = again.slideAt(i);
        if (first->frames.size() != second->frames.size() || first->elements.size() != second->elements.size() ||
            first->frameRects != second->frameRects)
            return false;
    }
    return true;
}
