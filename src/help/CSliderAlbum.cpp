/*
 * Turns album text into slides and back, and steps a viewer through them. Reading parses the JSON
 * once, then builds slides, frames and elements in nested loops whose counts are charged to one
 * shared budget; when a count is refused, the slides added by that call are deleted and earlier
 * ones stay. Writing walks the same structure with the same key helpers, so the two directions
 * must change together. The current index is -1 while no slide is chosen, and moving to a slide
 * ends in showCurrent, which does nothing without a viewer.
 */
#include "help/CSliderAlbum.h"

#include "help/CArrowSliderElement.h"
#include "help/CMouseButtonSliderElement.h"
#include "help/CRectangleSliderElement.h"
#include "help/CShortCutSliderElement.h"
#include "help/CSliderItem.h"
#include "help/CSliderViewerWidget.h"
#include "help/CTextSliderElement.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonDocument>
#include <QSaveFile>

#include <cmath>
#include <limits>

namespace
{
// Pictures larger than this are refused rather than allocated: a damaged
// JPEG header can claim any size.
constexpr int MaxPictureSide = 16384;
// This is 33,554,432 pixels, so a picture of 16384 by 16384 passes the side limit and is still
// refused by this one.
constexpr qint64 MaxPicturePixels = qint64(32) * 1024 * 1024;

// Every slide, frame and element read takes one record from a budget of one
// record per byte of the album file, so no count can make the reader loop
// or allocate beyond what the file could describe.
class RecordBudget
{
public:
    explicit RecordBudget(qint64 bytes) : left(bytes) {}

    bool take(double count, const char* what)
    {
        // Zero and negative counts cost nothing, and the caller's loop then runs zero times.
        if (count <= 0)
            return true;
        if (count > double(left)) {
            qDebug("Slide album is damaged: %s %.0f is more than the file can hold", what, count);
            return false;
        }
        // The check above has to come first: it keeps this conversion in range and `left` from
        // going below zero. A 1000-byte text with 2 slides of 10 frames each has 978 records left
        // for elements.
        left -= qint64(count);
        return true;
    }

private:
    qint64 left;
};

// An integer key: absent, not a number, not a whole number or outside the
// 32-bit range reads 0.
int readInt(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return 0;
    // The range is tested on the real number, because converting a value outside the int range is
    // undefined.
    const double number = value.toDouble();
    if (std::floor(number) != number || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max())
        return 0;
    return int(number);
}

// A count: like an integer key, but kept as a real so a huge count can be
// refused by the budget before anything is converted.
double readCount(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    // 2.5 reads 0, while 1e12 is returned as it is and left for the budget to refuse.
    return std::floor(number) == number ? number : 0;
}

QImage readPicture(QImageReader& reader)
{
    const QSize size = reader.size();
    // The size comes from the header, before pixels are decoded. When the format cannot tell its
    // size, the picture goes straight to read(), which gives a null image on failure.
    if (size.isValid() &&
        (size.width() > MaxPictureSide || size.height() > MaxPictureSide ||
         qint64(size.width()) * size.height() > MaxPicturePixels)) {
        qDebug("Slide picture of %dx%d is too large", size.width(), size.height());
        return QImage();
    }
    return reader.read();
}

QString frameFileName(int slide, int frame)
{
    return QString::asprintf("slider%dframe%d.jpg", slide, frame);
}

QString frameKey(int frame, const char* suffix)
{
    // Frame 3 with the suffix "_x" gives "frame_3_x".
    return QStringLiteral("frame_") + QString::number(frame) + QLatin1String(suffix);
}

// The points and texts given here are only starting values, as the loader calls loadFromJson on
// the new element straight away. A type without a case, including the 0 read for a missing key,
// gives null and the caller leaves that element out.
CSliderElement* makeElement(int type, CSliderItem* slide)
{
    const QPointF origin(0, 0);
    switch (type) {
    case CSliderElement::Arrow:
        return new CArrowSliderElement(slide, origin, origin, QString());
    case CSliderElement::ShortCut:
        return new CShortCutSliderElement(slide, origin, QStringLiteral("text"));
    case CSliderElement::Rectangle:
        return new CRectangleSliderElement(slide, origin, origin);
    case CSliderElement::Text:
        return new CTextSliderElement(origin, origin, QString());
    case CSliderElement::MouseButton:
        return new CMouseButtonSliderElement(origin, QString());
    default:
        return nullptr;
    }
}
} // namespace

CSliderAlbum::CSliderAlbum() = default;

CSliderAlbum::~CSliderAlbum()
{
    // This includes slides handed over through appendSlide, so callers must not delete those
    // themselves.
    qDeleteAll(slides);
}

QString CSliderAlbum::ImageToText(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    if (!writer.write(image))
        qDebug("Slide picture not encoded: %s", qPrintable(writer.errorString()));
    // Each JPEG byte becomes two characters. If encoding fails, the text holds whatever was
    // written before the failure, possibly nothing.
    return QString::fromLatin1(bytes.toHex());
}

QImage CSliderAlbum::TextToImage(const QString& text)
{
    QByteArray bytes = QByteArray::fromHex(text.toLatin1());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "JPEG");
    return readPicture(reader);
}

bool CSliderAlbum::load(const QString& path)
{
    QByteArray text;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        text = file.readAll();
    else
        qDebug("Slide album [%s] not read: %s", qPrintable(path), qPrintable(file.errorString()));
    // An unreadable file goes on with empty text, which parses to an empty object: the slide count
    // reads 0, nothing is added and the result is true. False is kept for refused counts.
    const bool loaded = loadFromText(text, QFileInfo(path).absolutePath());
    if (!loaded)
        qDebug("Slide album [%s] not loaded", qPrintable(path));
    return loaded;
}

bool CSliderAlbum::loadFromText(const QByteArray& text, const QString& albumFolder)
{
    folder = albumFolder;
    const QJsonObject top = QJsonDocument::fromJson(text).object();

    RecordBudget budget(text.size());
    // Marks where this call's slides begin, so a damaged text can be undone without touching
    // slides already in the album.
    const int firstNew = slides.size();
    bool damaged = false;
    const double slideCount = readCount(top, QStringLiteral("sliderCount"));
    if (!budget.take(slideCount, "slide count"))
        damaged = true;
    for (int i = 0; !damaged && i < slideCount; ++i) {
        const QJsonObject object = top.value(QStringLiteral("slider_") + QString::number(i)).toObject();
        CSliderItem* slide = new CSliderItem(1);
        // Appended before its contents are read, so that the cleanup below also deletes a
        // half-read slide.
        slides.append(slide);

        const double frameCount = readCount(object, QStringLiteral("imageCount"));
        if (!budget.take(frameCount, "frame count")) {
            damaged = true;
            break;
        }
        for (int j = 0; j < frameCount; ++j) {
            const QString hex = object.value(frameKey(j, "_img")).toString();
            QImage frame;
            if (!hex.isEmpty()) {
                frame = TextToImage(hex);
            } else {
                // The name uses the slide's number within this text, not its position in the
                // album, which differs when slides were there before.
                QImageReader reader(folder + QLatin1Char('/') + frameFileName(i, j));
                // The content decides the format, so a picture that is not JPEG can still be read
                // despite its .jpg name.
                reader.setDecideFormatFromContent(true);
                frame = readPicture(reader);
            }
            // Null frames keep their place so frame j stays at index j.
            slide->frames.append(frame);
            const int x = readInt(object, frameKey(j, "_x"));
            const int y = readInt(object, frameKey(j, "_y"));
            const int w = readInt(object, frameKey(j, "_w"));
            const int h = readInt(object, frameKey(j, "_h"));
            // The far edges are computed in 64 bits: x 2147483000 with w 1000 ends at 2147483999,
            // past the int maximum of 2147483647. Such a rectangle is dropped, but its frame
            // stays.
            const qint64 right = qint64(x) + w - 1;
            const qint64 bottom = qint64(y) + h - 1;
            if (w >= 1 && h >= 1 && right <= std::numeric_limits<int>::max() &&
                bottom <= std::numeric_limits<int>::max())
                slide->frameRects.insert(j, QRect(x, y, w, h));
        }

        const double elementCount = readCount(object, QStringLiteral("elementCount"));
        if (!budget.take(elementCount, "element count")) {
            damaged = true;
            break;
        }
        for (int k = 0; k < elementCount; ++k) {
            const QJsonObject element = object.value(QStringLiteral("element_") + QString::number(k)).toObject();
            if (CSliderElement* made = makeElement(readInt(element, QStringLiteral("type")), slide)) {
                made->loadFromJson(element);
                slide->elements.append(made);
            }
        }
    }
    if (damaged) {
        while (slides.size() > firstNew)
            delete slides.takeLast();
    }

    if (viewer) {
        // From -1, next() steps to index 0, so loading into an album with a viewer restarts at its
        // first slide, even when that one came from an earlier load.
        currentSlideIndex = -1;
        if (!slides.isEmpty())
            next();
    }
    return !damaged;
}

QByteArray CSliderAlbum::toText() const
{
    QJsonObject top;
    top.insert(QStringLiteral("sliderCount"), slides.size());
    for (int i = 0; i < slides.size(); ++i) {
        const CSliderItem* slide = slides.at(i);
        QJsonObject object;
        object.insert(QStringLiteral("imageCount"), slide->frames.size());
        for (int j = 0; j < slide->frames.size(); ++j) {
            object.insert(frameKey(j, ""), frameFileName(i, j));
            object.insert(frameKey(j, "_img"), ImageToText(slide->frames.at(j)));
            // A frame without a rectangle gives a null one of width 0, so its four keys are left
            // out. On reading, the missing width gives 0 and again no rectangle is stored.
            const QRect rect = slide->frameRects.value(j);
            if (rect.width() >= 1 && rect.height() >= 1) {
                object.insert(frameKey(j, "_x"), rect.x());
                object.insert(frameKey(j, "_y"), rect.y());
                object.insert(frameKey(j, "_w"), rect.width());
                object.insert(frameKey(j, "_h"), rect.height());
            }
        }
        object.insert(QStringLiteral("elementCount"), slide->elements.size());
        for (int k = 0; k < slide->elements.size(); ++k)
            object.insert(QStringLiteral("element_") + QString::number(k), slide->elements.at(k)->asJson());
        top.insert(QStringLiteral("slider_") + QString::number(i), object);
    }
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

bool CSliderAlbum::save(const QString& path) const
{
    qDebug("folder [%s]", qPrintable(folder));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug("Slide album [%s] not written: %s", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    // The bytes go to a temporary file first. A failed write is remembered and makes commit()
    // fail, so the result need not be checked here.
    file.write(toText());
    if (!file.commit()) {
        qDebug("Slide album [%s] not written: %s", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    return true;
}

void CSliderAlbum::next()
{
    // With 3 slides and index 2, the step to 3 is taken back to 2 and the last slide starts again.
    // In an empty album the index falls back to -1 and nothing is shown.
    int index = currentSlideIndex + 1;
    if (index >= count())
        index = currentSlideIndex;
    if (index < 0)
        return;
    currentSlideIndex = index;
    showCurrent();
}

void CSliderAlbum::prior()
{
    if (currentSlideIndex < 0)
        return;
    if (currentSlideIndex > 0)
        --currentSlideIndex;
    showCurrent();
}

void CSliderAlbum::showCurrent()
{
    if (!viewer)
        return;
    CSliderItem* slide = slides.value(currentSlideIndex, nullptr);
    viewer->setSlider(slide);
    // Must follow setSlider, which stops the frame timer; otherwise the slide would stay on its
    // first frame.
    viewer->startAnimation(true);
    // This picture sets the size of the viewer's back buffer. A slide without frames passes a null
    // image, which leaves the viewer with its plain fill.
    viewer->updateImage(slide && !slide->frames.isEmpty() ? slide->frames.first().copy() : QImage());
    viewer->startAnimation(true);
}

CSliderViewerWidget* CSliderAlbum::getViewer() const
{
    return viewer;
}

void CSliderAlbum::setViewer(CSliderViewerWidget* widget)
{
    // Only attaches the widget; a slide appears in it at the next call of next(), prior() or a
    // load.
    viewer = widget;
    if (viewer)
        viewer->update();
}
