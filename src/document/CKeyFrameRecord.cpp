/*
 * Converts keyframes between their in-memory floats and fixed 73-byte records. Encode and Decode
 * walk the same field order through a moving pointer, so a field changed in one must change in the
 * other and in Size.
 */
#include "document/CKeyFrameRecord.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

#include "model/C2DVertexKeyFrame.h"
#include "platform/CPlatform.h"

namespace {

char* putDouble(char* out, float value)
{
    const double d = value;
    quint64 bits;
    // Copying the bits through memcpy also suits unaligned data: the second record starts at
    // offset 73.
    std::memcpy(&bits, &d, sizeof bits);
    qToBigEndian(bits, out);
    return out + 8;
}

const char* getFloat(const char* in, float& value)
{
    const quint64 bits = qFromBigEndian<quint64>(in);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    // Narrowing gives back the float that putDouble widened, since a double holds every float
    // value exactly.
    value = float(d);
    return in + 8;
}

} // namespace

void CKeyFrameRecord::Encode(const C2DVertexKeyFrame* keyframes, int count, char* out)
{
    for (int i = 0; i < count; ++i) {
        const C2DVertexKeyFrame& k = keyframes[i];
        out = putDouble(out, k.x);
        out = putDouble(out, k.y);
        out = putDouble(out, k.cp1x);
        out = putDouble(out, k.cp1y);
        out = putDouble(out, k.cp2x);
        out = putDouble(out, k.cp2y);
        *out++ = k.invalid ? 1 : 0;
        out = putDouble(out, k.penWidth);
        out = putDouble(out, k.penAngle);
        out = putDouble(out, k.alpha);
    }
}

void CKeyFrameRecord::Decode(const char* in, int count, C2DVertexKeyFrame* keyframes)
{
    for (int i = 0; i < count; ++i) {
        C2DVertexKeyFrame& k = keyframes[i];
        in = getFloat(in, k.x);
        in = getFloat(in, k.y);
        in = getFloat(in, k.cp1x);
        in = getFloat(in, k.cp1y);
        in = getFloat(in, k.cp2x);
        in = getFloat(in, k.cp2y);
        // The flag sits at offset 48, after six doubles; any nonzero byte reads as true.
        k.invalid = *in++ != 0;
        in = getFloat(in, k.penWidth);
        in = getFloat(in, k.penAngle);
        in = getFloat(in, k.alpha);
    }
}

int CKeyFrameRecord::WorkerCount()
{
    return std::min(8, CPlatform::UsableProcessorCount());
}
