#pragma once

#include <QVector>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <new>
#include <type_traits>

#include "model/C2DVertexKeyFrame.h"

// The keyframes of one vertex, dense (index = frame), with the members of
// QVector its users call. The array takes 40 bytes inside the vertex and
// keeps its keyframes in one of three forms:
// - inline: a still drawing has a single frame, so most vertices hold one
//   keyframe, kept in those bytes without a block of its own;
// - repeated: one keyframe standing for `count` equal ones, also without a
//   block. Visiting a later frame extends every vertex with copies of its
//   last keyframe; a still vertex visited at frame 40 holds 41 equal
//   keyframes that take no more room than one;
// - shared: a QVector kept in the same bytes and shared copy-on-write
//   between copies (undo snapshots, the clipboard) until one side writes;
//   also the form of an empty array.
// The three hold the same logical contents for the same keyframes: which one
// is in use never shows through size(), at(), == or toVector(). Reads work
// on every form; whatever writes or needs the keyframes one after another in
// memory (non-const data(), operator[], begin()/end(), vector(), resize,
// append, ...) turns a repeated array into a shared one first.
//
// Every change of any array (made, assigned, written through data(),
// resized, extended or destroyed) counts in writeCount, so that what is
// worked out from the keyframes of a whole frame can be kept until one of
// them changes. Reads never count.
//
// The form is read from the byte of the inline keyframe's `invalid` flag: a
// bool holds 0 or 1 there. The shared form writes SharedTag into that byte,
// which its QVector (the first eight bytes) never covers. The repeated form
// keeps the keyframe's nine floats where the inline one has them, its
// `invalid` flag as the tag (RepeatedTag or RepeatedAbsentTag) and the count
// in the three padding bytes after it. Its bytes are therefore no keyframe:
// const access hands out copies, never references.
class C2DVertexKeyFrameArray
{
public:
    using value_type = C2DVertexKeyFrame;
    using iterator = C2DVertexKeyFrame*;

    // Reads the keyframes by value, in any form.
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = C2DVertexKeyFrame;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = C2DVertexKeyFrame;

        const_iterator(const C2DVertexKeyFrameArray* of, int at)
            : array(of), index(at)
        {
        }
        C2DVertexKeyFrame operator*() const { return array->at(index); }
        const_iterator& operator++()
        {
            ++index;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return index == other.index; }
        bool operator!=(const const_iterator& other) const { return index != other.index; }

    private:
        const C2DVertexKeyFrameArray* array;
        int index;
    };

    // The most keyframes one repeated keyframe stands for (what its three
    // bytes of count hold); longer arrays of equal keyframes are shared.
    static constexpr int MaxRepeatCount = (1 << 24) - 1;

    C2DVertexKeyFrameArray()
    {
        noteWrite();
        becomeShared();
    }
    C2DVertexKeyFrameArray(int count, const C2DVertexKeyFrame& value)
    {
        noteWrite();
        becomeShared();
        fill(value, count);
    }
    C2DVertexKeyFrameArray(const C2DVertexKeyFrameArray& other)
    {
        noteWrite();
        if (other.isInline())
            new (raw) C2DVertexKeyFrame(other.single());
        else if (other.isRepeated())
            std::memcpy(raw, other.raw, sizeof raw);
        else
            becomeShared(other.shared());
    }
    C2DVertexKeyFrameArray& operator=(const C2DVertexKeyFrameArray& other);
    C2DVertexKeyFrameArray& operator=(const QVector<C2DVertexKeyFrame>& other);
    ~C2DVertexKeyFrameArray()
    {
        noteWrite();
        destroy();
    }

    // Changes of keyframe arrays so far, on every thread: equal counts read
    // on one thread with no change made there in between mean no array
    // changed.
    static quint64 writes() { return writeCount.load(std::memory_order_relaxed); }
    // Counts a change the arrays do not see themselves: a vertex leaving an
    // object without being destroyed takes its keyframes out of the frame.
    static void noteWrite()
    {
        if (batching)
            ++batched;
        else
            writeCount.fetch_add(1, std::memory_order_relaxed);
    }

    // While one lives, the changes the thread makes are counted on the
    // thread and added to the shared count when it ends (the outermost, when
    // batches nest): threads changing arrays side by side would otherwise
    // all write the same count.
    class WriteBatch
    {
    public:
        WriteBatch() : outermost(!batching) { batching = true; }
        ~WriteBatch()
        {
            if (!outermost)
                return;
            batching = false;
            if (batched)
                writeCount.fetch_add(batched, std::memory_order_relaxed);
            batched = 0;
        }
        WriteBatch(const WriteBatch&) = delete;
        WriteBatch& operator=(const WriteBatch&) = delete;

    private:
        bool outermost;
    };

    // True while the array holds its one keyframe inline.
    bool isInline() const { return raw[TagAt] < SharedTag; }
    // True while one keyframe stands for all (two or more equal keyframes).
    bool isRepeated() const { return raw[TagAt] > SharedTag; }
    // True in the shared form: the only one that costs a block beyond the
    // vertex.
    bool hasBlock() const { return raw[TagAt] == SharedTag; }

    int size() const { return hasBlock() ? shared().size() : isInline() ? 1 : repeatCount(); }
    int count() const { return size(); }
    bool isEmpty() const { return size() == 0; }

    // The block of the shared form, for code that hands the keyframes on as
    // records one after another; null in the other two forms, whose
    // keyframes all equal at(0).
    const C2DVertexKeyFrame* blockData() const { return hasBlock() ? shared().constData() : nullptr; }
    // Detaches a shared array first, as QVector::data() does, and gives a
    // repeated one its block.
    C2DVertexKeyFrame* data()
    {
        noteWrite();
        if (isRepeated())
            becomeDense();
        return isInline() ? &single() : shared().data();
    }

    C2DVertexKeyFrame at(int i) const
    {
        if (hasBlock())
            return shared().at(i);
        return isInline() ? single() : repeatedKey();
    }
    C2DVertexKeyFrame operator[](int i) const { return at(i); }
    C2DVertexKeyFrame& operator[](int i) { return data()[i]; }

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }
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
    // Grows the array to `count` keyframes with copies of the last one (a
    // default keyframe when there is none), marked absent when markInvalid;
    // nothing when it holds that many already. When all the keyframes are
    // then equal, one keyframe stands for them (no block, however many).
    void extendRepeatingLast(int count, bool markInvalid);

    // Whether both hold the same shared block (the other forms share
    // nothing).
    bool isSharedWith(const C2DVertexKeyFrameArray& other) const
    {
        return hasBlock() && other.hasBlock() && shared().isSharedWith(other.shared());
    }

    bool operator==(const C2DVertexKeyFrameArray& other) const;
    bool operator!=(const C2DVertexKeyFrameArray& other) const { return !(*this == other); }

    // A copy of the keyframes as a QVector.
    QVector<C2DVertexKeyFrame> toVector() const;
    // The array as a QVector, for code that works on one: an inline or
    // repeated keyframe moves to a block of its own first. The reference
    // holds until the array is next assigned or resized.
    QVector<C2DVertexKeyFrame>& vector();
    operator QVector<C2DVertexKeyFrame>&() { return vector(); }

private:
    static constexpr std::size_t TagAt = offsetof(C2DVertexKeyFrame, invalid);
    static constexpr unsigned char SharedTag = 2;
    static constexpr unsigned char RepeatedTag = 3;
    static constexpr unsigned char RepeatedAbsentTag = 4;
    static constexpr std::size_t CountAt = TagAt + 1;
    static constexpr std::size_t CountBytes = 3;

    // The inline keyframe is overwritten in place, never destroyed, and the
    // repeated one is read and written as bytes.
    static_assert(std::is_trivially_destructible<C2DVertexKeyFrame>::value
                      && std::is_trivially_copyable<C2DVertexKeyFrame>::value
                      && std::is_standard_layout<C2DVertexKeyFrame>::value,
                  "a keyframe must be plain data");
    static_assert(sizeof(C2DVertexKeyFrame) >= sizeof(QVector<C2DVertexKeyFrame>) + 1
                      && TagAt >= sizeof(QVector<C2DVertexKeyFrame>),
                  "the shared form's tag must lie outside its QVector");
    static_assert(sizeof(bool) == 1 && TagAt + 1 == sizeof(C2DVertexKeyFrame) - CountBytes,
                  "the invalid flag must be the keyframe's last byte but its padding");
    static_assert(offsetof(C2DVertexKeyFrame, x) == 0
                      && offsetof(C2DVertexKeyFrame, cp2y) + sizeof(float) == TagAt
                      && TagAt == 9 * sizeof(float),
                  "the nine floats must fill the bytes before the invalid flag");
    static_assert(MaxRepeatCount == (1 << (8 * CountBytes)) - 1, "the repeat count must fit its bytes");

    static inline std::atomic<quint64> writeCount{0};
    static inline thread_local bool batching = false;
    static inline thread_local quint64 batched = 0;

    const C2DVertexKeyFrame& single() const { return *std::launder(reinterpret_cast<const C2DVertexKeyFrame*>(raw)); }
    C2DVertexKeyFrame& single() { return *std::launder(reinterpret_cast<C2DVertexKeyFrame*>(raw)); }
    const QVector<C2DVertexKeyFrame>& shared() const
    {
        return *std::launder(reinterpret_cast<const QVector<C2DVertexKeyFrame>*>(raw));
    }
    QVector<C2DVertexKeyFrame>& shared() { return *std::launder(reinterpret_cast<QVector<C2DVertexKeyFrame>*>(raw)); }

    int repeatCount() const { return int(raw[CountAt]) | int(raw[CountAt + 1]) << 8 | int(raw[CountAt + 2]) << 16; }
    C2DVertexKeyFrame repeatedKey() const
    {
        C2DVertexKeyFrame k;
        std::memcpy(static_cast<void*>(&k), raw, TagAt);
        k.invalid = raw[TagAt] == RepeatedAbsentTag;
        return k;
    }

    // Each expects the bytes to hold no live object (destroy() first).
    void becomeShared(const QVector<C2DVertexKeyFrame>& from = QVector<C2DVertexKeyFrame>())
    {
        new (raw) QVector<C2DVertexKeyFrame>(from);
        raw[TagAt] = SharedTag;
    }
    void destroy()
    {
        if (hasBlock())
            shared().~QVector<C2DVertexKeyFrame>();
    }
    // The repeated form as the shared one with the same keyframes.
    void becomeDense();
    void setSingle(const C2DVertexKeyFrame& value);
    void setShared(const QVector<C2DVertexKeyFrame>& value);
    // 2 <= count <= MaxRepeatCount.
    void setRepeated(const C2DVertexKeyFrame& value, int count);

    alignas(alignof(void*)) unsigned char raw[sizeof(C2DVertexKeyFrame)];
};
