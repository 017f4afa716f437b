#pragma once

#include <QVector>

#include <cstddef>
#include <new>
#include <type_traits>

#include "model/C2DVertexKeyFrame.h"

// The keyframes of one vertex, dense (index = frame), with the members of
// QVector its users call. A still drawing has a single frame, so most
// vertices hold one keyframe: that one is kept inline, in the 40 bytes the
// array takes inside the vertex, without a block of its own. From a second
// keyframe on (or when no keyframe is left), the array is a QVector kept in
// the same bytes and shared copy-on-write between copies (undo snapshots,
// the clipboard) until one side writes.
//
// Which of the two forms is in use is read from the byte of the inline
// keyframe's `invalid` flag: a bool holds 0 or 1 there, and the shared form
// writes SharedTag into that byte, which the QVector (the first eight bytes)
// never covers.
class C2DVertexKeyFrameArray
{
public:
    using value_type = C2DVertexKeyFrame;
    using iterator = C2DVertexKeyFrame*;
    using const_iterator = const C2DVertexKeyFrame*;

    C2DVertexKeyFrameArray() { becomeShared(); }
    C2DVertexKeyFrameArray(int count, const C2DVertexKeyFrame& value)
    {
        becomeShared();
        fill(value, count);
    }
    C2DVertexKeyFrameArray(const C2DVertexKeyFrameArray& other)
    {
        if (other.isInline())
            new (raw) C2DVertexKeyFrame(other.single());
        else
            becomeShared(other.shared());
    }
    C2DVertexKeyFrameArray& operator=(const C2DVertexKeyFrameArray& other);
    C2DVertexKeyFrameArray& operator=(const QVector<C2DVertexKeyFrame>& other);
    ~C2DVertexKeyFrameArray() { destroy(); }

    // True while the array holds its one keyframe inline (no block to share).
    bool isInline() const { return raw[TagAt] != SharedTag; }

    int size() const { return isInline() ? 1 : shared().size(); }
    int count() const { return size(); }
    bool isEmpty() const { return size() == 0; }

    const C2DVertexKeyFrame* constData() const { return isInline() ? &single() : shared().constData(); }
    const C2DVertexKeyFrame* data() const { return constData(); }
    // Detaches a shared array first, as QVector::data() does.
    C2DVertexKeyFrame* data() { return isInline() ? &single() : shared().data(); }

    const C2DVertexKeyFrame& at(int i) const { return constData()[i]; }
    const C2DVertexKeyFrame& operator[](int i) const { return constData()[i]; }
    C2DVertexKeyFrame& operator[](int i) { return data()[i]; }

    const_iterator begin() const { return constData(); }
    const_iterator end() const { return constData() + size(); }
    const_iterator constBegin() const { return begin(); }
    const_iterator constEnd() const { return end(); }
    iterator begin() { return data(); }
    iterator end() { return data() + size(); }

    // New keyframes have the default values, as QVector::resize gives them.
    void resize(int count);
    void clear() { resize(0); }
    // Sets every keyframe to `value`, after resizing to `count` when it is
    // not negative.
    void fill(const C2DVertexKeyFrame& value, int count = -1);
    void append(const C2DVertexKeyFrame& value);
    void replace(int i, const C2DVertexKeyFrame& value)
    {
        const C2DVertexKeyFrame copied = value;
        data()[i] = copied;
    }
    QVector<C2DVertexKeyFrame> mid(int position, int length = -1) const;

    // Whether both hold the same shared block (an inline keyframe shares
    // nothing).
    bool isSharedWith(const C2DVertexKeyFrameArray& other) const
    {
        return !isInline() && !other.isInline() && shared().isSharedWith(other.shared());
    }

    bool operator==(const C2DVertexKeyFrameArray& other) const;
    bool operator!=(const C2DVertexKeyFrameArray& other) const { return !(*this == other); }

    // A copy of the keyframes as a QVector.
    QVector<C2DVertexKeyFrame> toVector() const;
    // The array as a QVector, for code that works on one: an inline keyframe
    // moves to a block of its own first. The reference holds until the array
    // is next assigned or resized.
    QVector<C2DVertexKeyFrame>& vector();
    operator QVector<C2DVertexKeyFrame>&() { return vector(); }

private:
    static constexpr std::size_t TagAt = offsetof(C2DVertexKeyFrame, invalid);
    static constexpr unsigned char SharedTag = 2;
    // The inline keyframe is overwritten in place, never destroyed.
    static_assert(std::is_trivially_destructible<C2DVertexKeyFrame>::value,
                  "an inline keyframe must need no destructor");
    static_assert(sizeof(C2DVertexKeyFrame) >= sizeof(QVector<C2DVertexKeyFrame>) + 1
                      && TagAt >= sizeof(QVector<C2DVertexKeyFrame>),
                  "the shared form's tag must lie outside its QVector");

    const C2DVertexKeyFrame& single() const { return *std::launder(reinterpret_cast<const C2DVertexKeyFrame*>(raw)); }
    C2DVertexKeyFrame& single() { return *std::launder(reinterpret_cast<C2DVertexKeyFrame*>(raw)); }
    const QVector<C2DVertexKeyFrame>& shared() const
    {
        return *std::launder(reinterpret_cast<const QVector<C2DVertexKeyFrame>*>(raw));
    }
    QVector<C2DVertexKeyFrame>& shared() { return *std::launder(reinterpret_cast<QVector<C2DVertexKeyFrame>*>(raw)); }

    // Each expects the bytes to hold no live object (destroy() first).
    void becomeShared(const QVector<C2DVertexKeyFrame>& from = QVector<C2DVertexKeyFrame>())
    {
        new (raw) QVector<C2DVertexKeyFrame>(from);
        raw[TagAt] = SharedTag;
    }
    void destroy()
    {
        if (!isInline())
            shared().~QVector<C2DVertexKeyFrame>();
    }
    void setSingle(const C2DVertexKeyFrame& value);
    void setShared(const QVector<C2DVertexKeyFrame>& value);

    alignas(alignof(void*)) unsigned char raw[sizeof(C2DVertexKeyFrame)];
};
