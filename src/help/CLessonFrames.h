#pragma once

#include <memory>
#include <vector>

class CLessonAnnotation;

// The annotations drawn over one frame of an SVG-frame lesson, in drawing
// order. The list owns them: they go with it.
class CLessonFrames
{
public:
    CLessonFrames();
    ~CLessonFrames();
    CLessonFrames(CLessonFrames&&) noexcept;
    CLessonFrames& operator=(CLessonFrames&&) noexcept;

    // Takes the annotation over; a null one is ignored.
    void append(CLessonAnnotation* annotation);
    int count() const { return int(annotations.size()); }
    bool isEmpty() const { return annotations.empty(); }
    CLessonAnnotation* at(int index) const;

private:
    std::vector<std::unique_ptr<CLessonAnnotation>> annotations;
};
