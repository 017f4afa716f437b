#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QRect>

class CSliderElement;
class CSliderViewerWidget;

// One slide of an album: a short looping picture sequence (frame 0 is the
// full picture; later frames are full pictures or patches painted into
// their rectangle of `frameRects`) and the overlay elements drawn over it,
// in list order. The slide owns its elements. It uses no signals or events,
// so it is a plain class: albums are built on a worker thread and then used
// on the user interface thread.
class CSliderItem
{
public:
    explicit CSliderItem(int kind);
    ~CSliderItem();

    CSliderItem(const CSliderItem&) = delete;
    CSliderItem& operator=(const CSliderItem&) = delete;

    int getKind() const { return kind; }
    CSliderViewerWidget* getParentViewer() const;
    void setParentViewer(CSliderViewerWidget* viewer);
    // Asks the viewer that shows `slide` (if any) to repaint.
    static void RepaintViewerOf(const CSliderItem* slide);

    QList<CSliderElement*> elements;
    QList<QImage> frames;
    // Where patch frame i is painted, in pixels of frame 0.
    QMap<int, QRect> frameRects;

private:
    int kind = 0;
    QPointer<CSliderViewerWidget> parentViewer;
};
