/*
 * Keeps the frames in a vector, creating them in addFrame and deleting them in clear, which the
 * destructor runs too; the current frame is the front one, or null when there is none.
 */
#include "model/CFrameArray.h"

#include "model/CFrame.h"

CFrameArray::~CFrameArray()
{
    clear();
}

CFrame* CFrameArray::addFrame(int, int)
{
    auto* frame = new CFrame();
    frames.push_back(frame);
    return frame;
}

CFrame* CFrameArray::getCurrentFrame() const
{
    return frames.empty() ? nullptr : frames.front();
}

void CFrameArray::clear()
{
    for (CFrame* frame : frames)
        frame->clear();
    for (CFrame* frame : frames)
        delete frame;
    frames.clear();
}

void CFrameArray::remove(int index)
{
    if (index < 0 || size_t(index) >= frames.size())
        return;
    frames.erase(frames.begin() + index);
}

void CFrameArray::removeAll()
{
    frames.clear();
}
