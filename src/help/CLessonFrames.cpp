/*
 * Owns annotations through unique_ptr and lends them out as raw pointers.
 */
#include "help/CLessonFrames.h"

#include "help/CLessonAnnotation.h"

// Defaulted here, where CLessonAnnotation is complete, because unique_ptr needs the full type to
// delete it.
CLessonFrames::CLessonFrames() = default;
CLessonFrames::~CLessonFrames() = default;
CLessonFrames::CLessonFrames(CLessonFrames&&) noexcept = default;
CLessonFrames& CLessonFrames::operator=(CLessonFrames&&) noexcept = default;

void CLessonFrames::append(CLessonAnnotation* annotation)
{
    if (annotation)
        annotations.emplace_back(annotation);
}

CLessonAnnotation* CLessonFrames::at(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return annotations[size_t(index)].get();
}
