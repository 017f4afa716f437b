#pragma once

#include <cstddef>
#include <vector>

class CFrame;

// The document's list of frames; it always holds exactly one. Owns them.
class CFrameArray
{
public:
    CFrameArray() = default;
    CFrameArray(const CFrameArray&) = delete;
    CFrameArray& operator=(const CFrameArray&) = delete;
    ~CFrameArray();

    CFrame* addFrame(int, int);
    CFrame* getCurrentFrame() const;
    void clear();
    void remove(int index);
    void removeAll();

    std::vector<CFrame*> frames;
};
