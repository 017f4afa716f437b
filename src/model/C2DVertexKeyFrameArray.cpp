#include "model/C2DVertexKeyFrameArray.h"

static_assert(sizeof(C2DVertexKeyFrameArray) == sizeof(C2DVertexKeyFrame),
              "the array takes no more room than its inline keyframe");

C2DVertexKeyFrameArray& C2DVertexKeyFrameArray::operator=(const C2DVertexKeyFrameArray& other)
{
    if (this == &other)
        return *this;
    if (other.isInline())
        setSingle(other.single());
    else
        setShared(other.shared());
    return *this;
}

C2DVertexKeyFrameArray& C2DVertexKeyFrameArray::operator=(const QVector<C2DVertexKeyFrame>& other)
{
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
    if (!isInline()) {
        shared() = value;
        return;
    }
    becomeShared(value);
}

void C2DVertexKeyFrameArray::resize(int count)
{
    const int have = size();
    if (count == have)
        return;
    if (count == 1) {
        setSingle(have > 0 ? at(0) : C2DVertexKeyFrame());
        return;
    }
    if (isInline()) {
        QVector<C2DVertexKeyFrame> grown;
        if (count > 0) {
            grown.reserve(count);
            grown.append(single());
            grown.resize(count);
        }
        becomeShared(grown);
        return;
    }
    shared().resize(count);
}

void C2DVertexKeyFrameArray::fill(const C2DVertexKeyFrame& value, int count)
{
    const int wanted = count < 0 ? size() : count;
    if (wanted == 1) {
        setSingle(value);
        return;
    }
    if (isInline()) {
        becomeShared(QVector<C2DVertexKeyFrame>(wanted, value));
        return;
    }
    shared().fill(value, wanted);
}

void C2DVertexKeyFrameArray::append(const C2DVertexKeyFrame& value)
{
    const C2DVertexKeyFrame copied = value;
    if (isEmpty()) {
        setSingle(copied);
        return;
    }
    if (isInline()) {
        QVector<C2DVertexKeyFrame> grown;
        grown.reserve(2);
        grown.append(single());
        grown.append(copied);
        becomeShared(grown);
        return;
    }
    shared().append(copied);
}

QVector<C2DVertexKeyFrame> C2DVertexKeyFrameArray::mid(int position, int length) const
{
    return isInline() ? QVector<C2DVertexKeyFrame>(1, single()).mid(position, length) : shared().mid(position, length);
}

bool C2DVertexKeyFrameArray::operator==(const C2DVertexKeyFrameArray& other) const
{
    const int n = size();
    if (n != other.size())
        return false;
    const C2DVertexKeyFrame* a = constData();
    const C2DVertexKeyFrame* b = other.constData();
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

QVector<C2DVertexKeyFrame> C2DVertexKeyFrameArray::toVector() const
{
    return isInline() ? QVector<C2DVertexKeyFrame>(1, single()) : shared();
}

QVector<C2DVertexKeyFrame>& C2DVertexKeyFrameArray::vector()
{
    if (isInline())
        becomeShared(QVector<C2DVertexKeyFrame>(1, single()));
    return shared();
}
