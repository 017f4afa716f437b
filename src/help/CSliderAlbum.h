#pragma once

#include <QList>
#include <QPointer>
#include <QString>

class CSliderItem;
class CSliderViewerWidget;

// A slide album read from a ".slide" file: JSON text whose slides hold
// their pictures as hexadecimal JPEG text (or as "slider<i>frame<j>.jpg"
// files beside the album) and their overlay elements. The album owns its
// slides and shows the current one in its viewer.
class CSliderAlbum
{
public:
    CSliderAlbum();
    ~CSliderAlbum();

    CSliderAlbum(const CSliderAlbum&) = delete;
    CSliderAlbum& operator=(const CSliderAlbum&) = delete;

    // Appends the slides of the album file at `path`. A missing file or one
    // that is not a JSON object adds nothing. A damaged file (a count that
    // the file's size cannot back) adds nothing and returns false.
    bool load(const QString& path);
    // The same for album text whose picture files lie in `albumFolder`.
    bool loadFromText(const QByteArray& text, const QString& albumFolder);
    // Writes the album with every frame inside the file; the old file is
    // replaced only when the whole file was written.
    bool save(const QString& path) const;
    // The album file's text: indented UTF-8 JSON, keys sorted.
    QByteArray toText() const;

    // The following or preceding slide becomes current and is shown again
    // from its first frame; both stay within the slides.
    void next();
    void prior();

    int count() const { return slides.size(); }
    int getCurrentSlideIndex() const { return currentSlideIndex; }
    CSliderItem* slideAt(int index) const { return slides.value(index, nullptr); }
    void appendSlide(CSliderItem* slide) { slides.append(slide); }

    void setViewer(CSliderViewerWidget* widget);
    CSliderViewerWidget* getViewer() const;

    // The hexadecimal text of an image's JPEG bytes, and back (characters
    // that are not hexadecimal digits are skipped; a null image when the
    // bytes are not a JPEG picture).
    static QString ImageToText(const QImage& image);
    static QImage TextToImage(const QString& text);

private:
    void showCurrent();

    QList<CSliderItem*> slides;
    int currentSlideIndex = -1;
    QPointer<CSliderViewerWidget> viewer;
    QString folder;
};
