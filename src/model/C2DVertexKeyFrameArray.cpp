/*
 * Writes, grows, cuts and compares keyframe arrays while moving them between the inline, repeated
 * and shared forms. A change counts a write and then picks a form: a single keyframe goes inline,
 * and a block already held mostly stays in use. The private setters rewrite `raw` together with
 * its tag. A QVector living in `raw` has to be destroyed before other bytes replace it, whereas
 * the forms without a block can simply be overwritten.
 */
#include "model/C2DVertexKeyFrameArray.h"

#include <algorithm>

static_assert(sizeof(C2DVertexKeyFrameArray) == sizeof(C2DVertexKeyFrame),
              "the array takes no more room than its inline keyframe");

C2DVertexKeyFrameArray& C2DVertexKeyFrameArray::operator=(const C2DVertexKeyFrameArray& other)
{
    noteWrite();
    if (this == &other)
        return *this;
    if (other.isInline()) {
        setSingle(other.single());
    } else if (other.isRepeated()) {
        destroy();
        // Floats, tag and count all lie in these bytes, so the copy needs no block.
        std::memcpy(raw, other.raw, sizeof raw);
    } else {
        setShared(other.shared());
    }
    return *this;
}

C2DVertexKeyFrameArray& C2DVertexKeyFrameArray::operator=(const QVector<C2DVertexKeyFrame>& other)
{
    noteWrite();
    if (other.size() == 1)
        setSingle(other.at(0));
    else
        setShared(other);
    return *this;
}

void C2DVertexKeyFrameArray::setSingle(const C2DVertexKeyFrame& value)
{
    const C2DVertexKeyFrame copied = value; // may live in the bytes replaced
    destroy();
    new (raw) C2DVertexKeyFrame(copied);
}

void C2DVertexKeyFrameArray::setShared(const QVector<C2DVertexKeyFrame>& value)
{
    if (hasBlock()) {
        // QVector's own assignment lets go of the old block and shares the new one; the tag byte
        // lies outside it and stays SharedTag.
        shared() = value;
        return;
    }
    becomeShared(value);
}

void C2DVertexKeyFrameArray::setRepeated(const C2DVertexKeyFrame& value, int count)
{
    const C2DVertexKeyFrame copied = value;
    destroy();
    std::memcpy(raw, static_cast<const void*>(&copied), TagAt);
    raw[TagAt] = copied.invalid ? RepeatedAbsentTag : RepeatedTag;
    // Low byte first, as repeatCount() reads it: 300 is stored as 44, 1, 0.
    raw[CountAt] = static_cast<unsigned char>(count & 0xff);
    raw[CountAt + 1] = static_cast<unsigned char>((count >> 8) & 0xff);
    raw[CountAt + 2] = static_cast<unsigned char>((count >> 16) & 0xff);
}

void C2DVertexKeyFrameArray::becomeDense()
{
    // The vector is complete before becomeShared() overwrites the bytes that repeatedKey() reads.
    becomeShared(QVector<C2DVertexKeyFrame>(repeatCount(), repeatedKey()));
}

void C2DVertexKeyFrameArray::resize(int count)
{
    noteWrite();
    const int have = size();
    if (count == have)
        return;
    if (count == 1) {
        setSingle(have > 0 ? at(0) : C2DVertexKeyFrame());
        return;
    }
    if (hasBlock()) {
        shared().resize(count);
        return;
    }
    // Inline or repeated: every keyframe equals the first.
    const C2DVertexKeyFrame kept = at(0);
    if (count == 0) {
        becomeShared();
    } else if (count < have) {
        // With a count of 2 or more this is a repeated array getting shorter, so the count still
        // fits its three bytes.
        setRepeated(kept, count);
    } else {
        QVector<C2DVertexKeyFrame> grown(count);
        std::fill_n(grown.data(), have, kept);
        becomeShared(grown);
    }
}

void C2DVertexKeyFrameArray::fill(const C2DVertexKeyFrame& value, int count)
{
    noteWrite();
    const int wanted = count < 0 ? size() : count;
    if (wanted == 1) {
        setSingle(value);
        return;
    }
    if (hasBlock()) {
        shared().fill(value, wanted);
        return;
    }
    // Equal keyframes get a block here; the repeated form comes from extendRepeatingLast() and
    // from shortening in resize().
    becomeShared(QVector<C2DVertexKeyFrame>(wanted, value));
}

void C2DVertexKeyFrameArray::append(const C2DVertexKeyFrame& value)
{
    noteWrite();
    // `value` may refer to a keyframe of this array, whose storage is replaced below.
    const C2DVertexKeyFrame copied = value;
    if (isEmpty()) {
        setSingle(copied);
        return;
    }
    if (!hasBlock()) {
        const int have = size();
        QVector<C2DVertexKeyFrame> grown;
        grown.reserve(have + 1);
        grown.fill(at(0), have);
        grown.append(copied);
        becomeShared(grown);
        return;
    }
    shared().append(copied);
}

void C2DVertexKeyFrameArray::extendRepeatingLast(int count, bool markInvalid)
{
    const int have = size();
    // Returns before noteWrite(), since nothing changes.
    if (count <= have)
        return;
    noteWrite();
    C2DVertexKeyFrame repeated = have > 0 ? at(have - 1) : C2DVertexKeyFrame();
    // Without a block every keyframe is the last one: the array stays uniform
    // unless the new ones are marked absent and it is not.
    const bool uniform = have == 0 || (!hasBlock() && (!markInvalid || repeated.invalid));
    if (markInvalid)
        repeated.invalid = true;
    // One present keyframe extended to 41 becomes a repeated one; with markInvalid, the present
    // keyframe and 40 absent ones need a block. A block holding keyframes is not searched for
    // equality and stays a block.
    if (uniform && count <= MaxRepeatCount) {
        if (count == 1)
            setSingle(repeated);
        else
            setRepeated(repeated, count);
        return;
    }
    // Growing here ends in the shared form, so data() is one run of `count` keyframes and the
    // defaults that resize() appended are overwritten.
    resize(count);
    std::fill(data() + have, data() + count, repeated);
}

QVector<C2DVertexKeyFrame> C2DVertexKeyFrameArray::mid(int position, int length) const
{
    if (hasBlock())
        return shared().mid(position, length);
    // As QVector::mid cuts, without building the whole array first.
    switch (QtPrivate::QContainerImplHelper::mid(size(), &position, &length)) {
    case QtPrivate::QContainerImplHelper::Null:
    case QtPrivate::QContainerImplHelper::Empty:
        return QVector<C2DVertexKeyFrame>();
    case QtPrivate::QContainerImplHelper::Full:
        return toVector();
    case QtPrivate::QContainerImplHelper::Subset:
        break;
    }
    return QVector<C2DVertexKeyFrame>(length, at(0));
}

bool C2DVertexKeyFrameArray::operator==(const C2DVertexKeyFrameArray& other) const
{
    const int n = size();
    if (n != other.size())
        return false;
    // The at(0) calls below need at least one keyframe.
    if (n == 0)
        return true;
    const C2DVertexKeyFrame* a = blockData();
    const C2DVertexKeyFrame* b = other.blockData();
    if (a && b) {
        for (int i = 0; i < n; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }
    // A side without a block repeats one keyframe: it is compared with each
    // of the other side's, as a comparison keyframe by keyframe would.
    if (!a && !b)
        return at(0) == other.at(0);
    const C2DVertexKeyFrame one = a ? other.at(0) : at(0);
    const C2DVertexKeyFrame* block = a ? a : b;
    for (int i = 0; i < n; ++i)
        if (block[i] != one)
            return false;
    return true;
}

QVector<C2DVertexKeyFrame> C2DVertexKeyFrameArray::toVector() const
{
    return hasBlock() ? shared() : QVector<C2DVertexKeyFrame>(size(), at(0));
}

QVector<C2DVertexKeyFrame>& C2DVertexKeyFrameArray::vector()
{
    // Counted as the reference is handed out, since writes made through it later are not seen.
    noteWrite();
    if (!hasBlock())
        becomeShared(QVector<C2DVertexKeyFrame>(size(), at(0)));
    return shared();
}
