#pragma once

class CLesson;
class QPainter;

// A drawing over one frame of an SVG-frame lesson. The base draws nothing;
// kinds of annotation override paint.
class CLessonAnnotation
{
public:
    explicit CLessonAnnotation(CLesson* lesson);
    virtual ~CLessonAnnotation() = default;

    CLessonAnnotation(const CLessonAnnotation&) = delete;
    CLessonAnnotation& operator=(const CLessonAnnotation&) = delete;

    // Draws the annotation with its anchor at (x, y) in widget pixels.
    virtual void paint(QPainter* painter, int x, int y);

    CLesson* getLesson() const { return lesson; }

private:
    CLesson* lesson = nullptr;
};
