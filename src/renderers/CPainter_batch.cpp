// Batched drawing of the painter: lines, round joints, soft discs and stamps
// collected as triangles in one vertex array and drawn in one call.
//
// The driver turns each vertex into clip coordinates with the product of the
// projection and model-view matrices, both kept and multiplied in single
// precision. The batch does the same arithmetic here, operation for
// operation (matrices built as glTranslatef, glRotatef and glScalef build
// them, multiplied and applied as the driver does), and draws the result
// with both matrices at identity, so every vertex lands where the immediate
// calls put it and the pixels do not change. This file is compiled without
// floating-point contraction so the compiler keeps each rounding step.
#include "renderers/CPainter.h"
#include "model/CMathCommon.h"
#include "renderers/CPainterRecording.h"

#include <QGLFunctions>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// Vertices a batch may hold before it is drawn part way: a few megabytes,
// sent through a vertex buffer the painter keeps from draw to draw.
constexpr size_t MaxBatchVertices = 1 << 16;

// How close to a triangle a pixel centre must lie for the triangle to be
// sent: the driver snaps vertices to its sub-pixel grid (GL_SUBPIXEL_BITS,
// 1/256 pixel in Mesa's software rasteriser, 1/16 at the least) after
// rounding window coordinates in single precision, so a centre within two
// grid steps might be covered after all.
double marginForSubpixelBits(GLint subpixelBits)
{
    return std::ldexp(2.0, -std::max(4, std::min(int(subpixelBits), 12)));
}
// Triangles whose bounds hold more pixel centres than this are sent
// without looking closer.
constexpr int MostCentresTried = 16;
// Window coordinates beyond this many pixels are not looked at.
constexpr double FarCoordinate = 1e6;

int flooring(double v)
{
    const int i = int(v);
    return double(i) > v ? i - 1 : i;
}

int ceiling(double v)
{
    const int i = int(v);
    return double(i) < v ? i + 1 : i;
}


void identity(float* m)
{
    static const float unit[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(m, unit, sizeof unit);
}

// product = a x b, column-major, each element summed from the left.
void multiply(const float* a, const float* b, float* product)
{
    float p[16];
    for (int i = 0; i < 4; ++i) {
        const float ai0 = a[i], ai1 = a[4 + i], ai2 = a[8 + i], ai3 = a[12 + i];
        for (int j = 0; j < 4; ++j)
            p[j * 4 + i] = ai0 * b[j * 4] + ai1 * b[j * 4 + 1] + ai2 * b[j * 4 + 2] + ai3 * b[j * 4 + 3];
    }
    std::memcpy(product, p, sizeof p);
}

// glTranslatef(x, y, 0) on m.
void translate(float* m, float x, float y)
{
    m[12] = m[0] * x + m[4] * y + m[8] * 0.0f + m[12];
    m[13] = m[1] * x + m[5] * y + m[9] * 0.0f + m[13];
    m[14] = m[2] * x + m[6] * y + m[10] * 0.0f + m[14];
    m[15] = m[3] * x + m[7] * y + m[11] * 0.0f + m[15];
}

// glRotatef(angle, 0, 0, 1) on m.
void rotate(float* m, float angle)
{
    if (angle == 0.0f)
        return;
    const float s = std::sin(float(angle * CMathCommon::Pi / 180.0));
    const float c = std::cos(float(angle * CMathCommon::Pi / 180.0));
    float r[16];
    identity(r);
    r[0] = c;
    r[5] = c;
    r[4] = -s;
    r[1] = s;
    multiply(m, r, m);
}

// glScalef(x, y, 1) on m.
void scale(float* m, float x, float y)
{
    for (int i = 0; i < 4; ++i) {
        m[i] *= x;
        m[4 + i] *= y;
    }
}

// The clip coordinates of (x, y, 0, 1) under mvp, as the vertex program
// computes them: one multiply, then one multiply-add per further column.
void toClip(const float* mvp, float x, float y, float* out)
{
    for (int row = 0; row < 3; ++row) {
        float t = x * mvp[row];
        t = y * mvp[4 + row] + t;
        t = 0.0f * mvp[8 + row] + t;
        t = 1.0f * mvp[12 + row] + t;
        out[row] = t;
    }
}

// The unit stamp quad, as the painter's vertex buffer holds it (two
// triangles by index) and as its display lists hold it (one quad per
// mirroring), with the texture coordinates of each corner.
const float BufferCorners[8] = {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0.5f, -0.5f};
const float BufferTexCoords[8] = {0, 1, 0, 0, 1, 0, 1, 1};
const int BufferOrder[6] = {0, 1, 2, 2, 3, 0};
const float ListCorners[8] = {-0.5f, 0.5f, 0.5f, 0.5f, 0.5f, -0.5f, -0.5f, -0.5f};
const float ListTexCoords[4][8] = {
    {0, 0, 1, 0, 1, 1, 0, 1},   // plain
    {1, 0, 0, 0, 0, 1, 1, 1},   // mirrored on x
    {0, 1, 1, 1, 1, 0, 0, 0},   // mirrored on y
    {1, 1, 0, 1, 0, 0, 1, 0}};  // both
// A quad split into triangles the way the driver splits GL_QUADS.
const int QuadOrder[6] = {0, 1, 3, 1, 2, 3};

// Fills `quad` with the unit stamp quad in the given colour, as the vertex
// buffer holds it or (`fromList`) as the display list of `mirroring` (0
// plain, 1 on x, 2 on y, 3 both) holds it, and returns the order of its
// triangles.
template <typename Vertex>
const int* stampQuad(Vertex* quad, bool fromList, int mirroring, float r, float g, float b, float a)
{
    const float* corners = fromList ? ListCorners : BufferCorners;
    const float* tex = fromList ? ListTexCoords[mirroring] : BufferTexCoords;
    for (int i = 0; i < 4; ++i)
        quad[i] = Vertex{corners[i * 2], corners[i * 2 + 1], 0, tex[i * 2], tex[i * 2 + 1], r, g, b, a};
    return fromList ? QuadOrder : BufferOrder;
}

// The model-view matrix of a disc of `radius` at (x, y), as glTranslatef and
// glScalef build it.
void discModel(float x, float y, float radius, float* m)
{
    identity(m);
    translate(m, x, y);
    scale(m, radius, radius);
}

// The points of a unit circle from 0 degrees on, `count` of them evenly
// spaced, worked out once per count: discs are drawn at every step of a
// stroke.
struct UnitCircle {
    std::vector<float> x;
    std::vector<float> y;
    explicit UnitCircle(int count)
        : x(size_t(count))
        , y(size_t(count))
    {
        const double stepDegrees = 360.0 / count;
        for (int k = 0; k < count; ++k) {
            const double angle = stepDegrees * k * CMathCommon::Pi / 180.0;
            x[size_t(k)] = float(std::cos(angle));
            y[size_t(k)] = float(std::sin(angle));
        }
    }
};

const UnitCircle& unitCircle(int count)
{
    static const std::vector<UnitCircle> tables = [] {
        std::vector<UnitCircle> all;
        for (int n = 0; n <= CPainter::MostJointSegments; ++n)
            all.emplace_back(std::max(n, 1));
        return all;
    }();
    return tables[size_t(count)];
}

std::vector<CPainter::SentVertex>* triangleSink = nullptr;
bool leaveOutCentreless = true;

} // namespace

CPainter::Traffic CPainter::sent;

CPainter::Traffic CPainter::traffic()
{
    return sent;
}

void CPainter::resetTraffic()
{
    sent = Traffic();
}

void CPainter::setTriangleSink(std::vector<SentVertex>* sink)
{
    triangleSink = sink;
}

size_t CPainter::sentCornerCount()
{
    return triangleSink ? triangleSink->size() : 0;
}

void CPainter::setLeaveOutCentrelessTriangles(bool on)
{
    leaveOutCentreless = on;
}

void CPainter::readRasterState()
{
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, box);
    raster.viewportScaleX = 0.5 * box[2];
    raster.viewportScaleY = 0.5 * box[3];
    raster.viewportOriginX = box[0] + raster.viewportScaleX;
    raster.viewportOriginY = box[1] + raster.viewportScaleY;
    // With one sample per pixel and no polygon smoothing a triangle makes
    // fragments exactly at the pixel centres inside it.
    GLint sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    const bool multisampled = sampleBuffers > 0 && glIsEnabled(GL_MULTISAMPLE);
    // The sub-pixel grid is the context's for good: asked once.
    if (raster.centreMargin <= 0) {
        GLint subpixelBits = 0;
        glGetIntegerv(GL_SUBPIXEL_BITS, &subpixelBits);
        raster.centreMargin = marginForSubpixelBits(subpixelBits);
    }
    raster.centreSampled = leaveOutCentreless && !multisampled && !glIsEnabled(GL_POLYGON_SMOOTH);
}

bool CPainter::coversPixelCentre(const SentVertex& a, const SentVertex& b, const SentVertex& c) const
{
    // Window coordinates, as the driver maps clip coordinates (w is 1).
    const double sx = raster.viewportScaleX, ox = raster.viewportOriginX;
    const double sy = raster.viewportScaleY, oy = raster.viewportOriginY;
    const double margin = raster.centreMargin;
    const double x[3] = {a.x * sx + ox, b.x * sx + ox, c.x * sx + ox};
    const double y[3] = {a.y * sy + oy, b.y * sy + oy, c.y * sy + oy};
    const double minX = std::min(x[0], std::min(x[1], x[2]));
    const double maxX = std::max(x[0], std::max(x[1], x[2]));
    const double minY = std::min(y[0], std::min(y[1], y[2]));
    const double maxY = std::max(y[0], std::max(y[1], y[2]));
    // Far away (or not a number) it is the driver's to clip.
    if (!(minX > -FarCoordinate && maxX < FarCoordinate && minY > -FarCoordinate && maxY < FarCoordinate))
        return true;
    // The pixel centres (i + 0.5, j + 0.5) within the margin of the bounds.
    const int left = ceiling(minX - margin - 0.5);
    const int right = flooring(maxX + margin - 0.5);
    if (left > right)
        return false;
    const int bottom = ceiling(minY - margin - 0.5);
    const int top = flooring(maxY + margin - 0.5);
    if (bottom > top)
        return false;
    if (right - left >= MostCentresTried || (right - left + 1) * (top - bottom + 1) > MostCentresTried)
        return true;
    // A centre counts when it lies on the inner side of every edge or
    // within the margin outside it; for a triangle of no area that is a
    // thin band along its line. Edge e is a x + b y + c = 0, its inner side
    // positive.
    const double area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    const double orientation = area < 0 ? -1 : 1;
    double ea[3], eb[3], ec[3];
    for (int e = 0; e < 3; ++e) {
        const int f = e == 2 ? 0 : e + 1;
        const double dx = (x[f] - x[e]) * orientation;
        const double dy = (y[f] - y[e]) * orientation;
        ea[e] = -dy;
        eb[e] = dx;
        ec[e] = dy * x[e] - dx * y[e] + margin * std::sqrt(dx * dx + dy * dy);
    }
    for (int j = bottom; j <= top; ++j) {
        const double py = j + 0.5;
        const double r0 = eb[0] * py + ec[0], r1 = eb[1] * py + ec[1], r2 = eb[2] * py + ec[2];
        for (int i = left; i <= right; ++i) {
            const double px = i + 0.5;
            if (ea[0] * px + r0 >= 0 && ea[1] * px + r1 >= 0 && ea[2] * px + r2 >= 0)
                return true;
        }
    }
    return false;
}

int CPainter::circleSegments(float radius, int most)
{
    // The sagitta of a chord spanning an angle a is r (1 - cos(a / 2)).
    if (!(radius > ChordTolerance))
        return std::min(most, LeastCircleSegments);
    const double half = std::acos(1.0 - double(ChordTolerance) / double(radius));
    const double needed = std::ceil(CMathCommon::Pi / half);
    return int(std::max(double(LeastCircleSegments), std::min(double(most), needed)));
}

template <typename Apply>
void CPainter::useBatchState(const BatchState& state, Apply apply)
{
    if (state == batchState && state.blend != BatchBlend::Unknown) {
        // A new bracket in the state of the deferred one carries on.
        textureEndDeferred = false;
        return;
    }
    flushBatch();
    if (capture) {
        // Lines and soft discs draw with the identity model-view.
        identity(modelviewMatrix);
        matricesKnown = true;
    } else {
        apply();
        if (matricesKnown)
            readRasterState();
    }
    batchState = state;
}

void CPainter::ensureMatrices()
{
    if (matricesKnown || capture) {
        matricesKnown = true;
        return;
    }
    glGetFloatv(GL_PROJECTION_MATRIX, projectionMatrix);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelviewMatrix);
    readRasterState();
    matricesKnown = true;
}

void CPainter::loadModelview(const float* matrix)
{
    std::memcpy(modelviewMatrix, matrix, sizeof modelviewMatrix);
}

void CPainter::breakBatch()
{
    flushBatch();
    // What comes next is not batched: a clip left undrawn is drawn now.
    if (clipDeferred && !capture)
        drawClipStencil();
    forgetBatchState();
}

void CPainter::forgetBatchState()
{
    batchState = BatchState();
    matricesKnown = false;
}

void CPainter::flushBatch()
{
    if (batch.size() > captureRunStart || streamedVertices)
        drawBatch();
    if (textureEndDeferred && !capture) {
        textureEndDeferred = false;
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glDisable(GL_TEXTURE_2D);
        forgetBatchState();
    }
}

void CPainter::drawBatch()
{
    if (capture) {
        captureBatch();
        return;
    }
    // The triangles go as they are, three corners each, through one buffer
    // kept from draw to draw: the software rasteriser's indexed path costs
    // more than the corners it saves, and a buffer of the driver's own per
    // draw would be allocated and cleared anew each time. Corners streamed
    // into it already (drawCapture) come first. A clip left undrawn is
    // drawn first if the triangles reach past it.
    if (clipDeferred && !batchInsideClip())
        drawClipStencil();
    const size_t corners = streamedVertices + batch.size();
    const size_t vertexBytes = corners * sizeof(SentVertex);
    const size_t texCoordBytes = batchHasTexCoords ? batchTexCoords.size() * sizeof(float) : 0;
    bindBatchBuffer(vertexBytes + texCoordBytes);
    if (!batch.empty())
        glFunctions->glBufferSubData(GL_ARRAY_BUFFER, GLintptr(streamedVertices * sizeof(SentVertex)),
                                     GLsizeiptr(batch.size() * sizeof(SentVertex)), batch.data());
    if (texCoordBytes)
        glFunctions->glBufferSubData(GL_ARRAY_BUFFER, GLintptr(vertexBytes), GLsizeiptr(texCoordBytes),
                                     batchTexCoords.data());
    if (batchState.textured)
        glBindTexture(GL_TEXTURE_2D, batchState.texture);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    const GLsizei stride = sizeof(SentVertex);
    const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, at(offsetof(SentVertex, x)));
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, stride, at(offsetof(SentVertex, r)));
    if (batchHasTexCoords) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, at(vertexBytes));
    } else {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(corners));
    sent.triangles += (long long)(corners / 3);
    sent.bytes += (long long)(vertexBytes + texCoordBytes);
    ++sent.draws;
    handOverIfDue();
    if (triangleSink)
        triangleSink->insert(triangleSink->end(), batch.begin(), batch.end());
    streamedVertices = 0;
    glDisableClientState(GL_COLOR_ARRAY);

    // The client state begin() sets up, or none outside begin() ... end().
    if (insideBegin) {
        glFunctions->glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glFunctions->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, reinterpret_cast<const void*>(sizeof(verticesxx)));
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
    } else {
        glFunctions->glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelviewMatrix);
    glColor4fv(lastColor);
    batch.clear();
    batchTexCoords.clear();
    batchHasTexCoords = false;
}

namespace {

QOpenGLExtraFunctions* fenceFunctions()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return nullptr;
    const QSurfaceFormat format = context->format();
    const bool fences = format.version() >= qMakePair(3, 2) || context->hasExtension("GL_ARB_sync");
    return fences ? context->extraFunctions() : nullptr;
}

} // namespace

void CPainter::setHandOverEvery(int draws)
{
    forgetHandOvers();
    handOverEvery = draws > 0 && fenceFunctions() ? draws : 0;
    handOverMark = sent.draws;
}

void CPainter::finishDrawing()
{
    flush();
    glFinish();
    forgetHandOvers();
}

void CPainter::forgetHandOvers()
{
    QOpenGLExtraFunctions* f = handedOver[0] || handedOver[1] ? fenceFunctions() : nullptr;
    for (GLsync& fence : handedOver) {
        if (fence && f)
            f->glDeleteSync(fence);
        fence = nullptr;
    }
}

void CPainter::handOverIfDue()
{
    if (!handOverEvery || sent.draws - handOverMark < handOverEvery)
        return;
    handOverMark = sent.draws;
    QOpenGLExtraFunctions* f = QOpenGLContext::currentContext()->extraFunctions();
    // The older of the two sets in flight is waited for first: the
    // rasteriser bins each set in flight into a scene of its own and keeps
    // every scene it had to make for as long as the context lives (about
    // 6 MiB each, as measured). With one set in flight the rasteriser sat
    // idle whenever a set drew faster than the next was sent (the stroke
    // triangles of one set cost the sending most, the stamps and cuts of
    // another the rasteriser); with two it draws on, and no more are kept.
    if (handedOver[0]) {
        f->glClientWaitSync(handedOver[0], GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(10) * 1000 * 1000 * 1000);
        f->glDeleteSync(handedOver[0]);
    }
    handedOver[0] = handedOver[1];
    // The fence hands over what was sent before it.
    handedOver[1] = f->glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void CPainter::bindBatchBuffer(size_t bytes)
{
    if (!batchBuffer)
        glFunctions->glGenBuffers(1, &batchBuffer);
    glFunctions->glBindBuffer(GL_ARRAY_BUFFER, batchBuffer);
    glFunctions->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (bytes > batchBufferSize) {
        // Grown, it loses what it held: only an empty batch grows it.
        batchBufferSize = std::max(bytes, MaxBatchVertices * (sizeof(SentVertex) + 2 * sizeof(float)));
        glFunctions->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batchBufferSize), nullptr, GL_STREAM_DRAW);
    }
}

void CPainter::streamVertices(const SentVertex* vertices, size_t count)
{
    // What the batch holds goes before them, untextured or drawn.
    if (batchHasTexCoords)
        drawBatch();
    // Whole triangles, as many as one draw has room for, copied once:
    // straight into the buffer the next draw sends.
    while (count > 0 || !batch.empty()) {
        const SentVertex* from = batch.empty() ? vertices : batch.data();
        const size_t available = batch.empty() ? count : batch.size();
        const size_t room = (MaxBatchVertices > streamedVertices ? MaxBatchVertices - streamedVertices : 0) / 3 * 3;
        if (room == 0 || (!batch.empty() && room < available)) {
            drawBatch();
            continue;
        }
        const size_t take = std::min(available, room);
        bindBatchBuffer(MaxBatchVertices * sizeof(SentVertex));
        glFunctions->glBufferSubData(GL_ARRAY_BUFFER, GLintptr(streamedVertices * sizeof(SentVertex)),
                                     GLsizeiptr(take * sizeof(SentVertex)), from);
        glFunctions->glBindBuffer(GL_ARRAY_BUFFER, insideBegin ? vertexBuffer : 0);
        if (insideBegin)
            glFunctions->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        if (triangleSink)
            triangleSink->insert(triangleSink->end(), from, from + take);
        streamedVertices += take;
        if (batch.empty()) {
            vertices += take;
            count -= take;
        } else {
            batch.clear();
        }
    }
}

void CPainter::afterAppend()
{
    if (!bracketOpen && !batchScope) {
        flushBatch();
        forgetBatchState();
    } else if (streamedVertices + batch.size() - captureRunStart >= MaxBatchVertices) {
        drawBatch();
    }
}

void CPainter::appendTriangles(const BatchVertex* vertices, const int* order, int count, const float* model,
                               bool texCoords)
{
    ensureMatrices();
    float mvp[16];
    multiply(projectionMatrix, model, mvp);
    int distinct = 0;
    for (int i = 0; i < count; ++i)
        distinct = std::max(distinct, order[i] + 1);
    if (distinct <= 0 || distinct > MostShapeVertices || count > 3 * (MostShapeVertices - 2))
        return;
    // Each vertex transformed once, then laid down for every triangle that
    // uses it.
    SentVertex clip[MostShapeVertices];
    for (int i = 0; i < distinct; ++i) {
        const BatchVertex& v = vertices[i];
        float out[3];
        toClip(mvp, v.x, v.y, out);
        clip[i] = SentVertex{out[0], out[1], out[2], v.r, v.g, v.b, v.a};
    }
    if (texCoords && !batchHasTexCoords) {
        // Streamed corners have no texture coordinates: they go first.
        if (streamedVertices)
            drawBatch();
        batchTexCoords.assign(2 * batch.size(), 0.0f);
        batchHasTexCoords = true;
    }
    // The triangles that may make a pixel.
    int kept[3 * (MostShapeVertices - 2)];
    int keptCount = count;
    const int* laid = order;
    if (raster.centreSampled) {
        keptCount = 0;
        for (int i = 0; i + 2 < count; i += 3)
            if (coversPixelCentre(clip[order[i]], clip[order[i + 1]], clip[order[i + 2]])) {
                kept[keptCount++] = order[i];
                kept[keptCount++] = order[i + 1];
                kept[keptCount++] = order[i + 2];
            }
        laid = kept;
    }
    const size_t base = batch.size();
    batch.resize(base + size_t(keptCount));
    SentVertex* out = batch.data() + base;
    for (int i = 0; i < keptCount; ++i)
        out[i] = clip[laid[i]];
    if (batchHasTexCoords) {
        const size_t texBase = batchTexCoords.size();
        batchTexCoords.resize(texBase + 2 * size_t(keptCount));
        float* st = batchTexCoords.data() + texBase;
        for (int i = 0; i < keptCount; ++i) {
            st[2 * i] = texCoords ? vertices[laid[i]].s : 0.0f;
            st[2 * i + 1] = texCoords ? vertices[laid[i]].t : 0.0f;
        }
    }
    std::memcpy(lastColor, &vertices[distinct - 1].r, sizeof lastColor);
}

void CPainter::appendStrip(const BatchVertex* vertices, int count, const float* model)
{
    int order[3 * (MostShapeVertices - 2)];
    int n = 0;
    for (int t = 0; t + 2 < count; ++t) {
        order[n++] = t + (t & 1);
        order[n++] = t + 1 - (t & 1);
        order[n++] = t + 2;
    }
    appendTriangles(vertices, order, n, model);
}

void CPainter::appendFan(const BatchVertex* vertices, int count, const float* model)
{
    int order[3 * (MostShapeVertices - 2)];
    int n = 0;
    for (int t = 0; t + 2 < count; ++t) {
        order[n++] = 0;
        order[n++] = t + 1;
        order[n++] = t + 2;
    }
    appendTriangles(vertices, order, n, model);
}

void CPainter::appendLineStrip(const StripVertex* vertices, int count)
{
    ensureMatrices();
    BatchVertex strip[8];
    for (int i = 0; i < count; ++i) {
        strip[i] = BatchVertex{vertices[i].x, vertices[i].y, 0, 0, 0, vertices[i].colour[0], vertices[i].colour[1],
                               vertices[i].colour[2], vertices[i].colour[3]};
    }
    appendStrip(strip, count, modelviewMatrix);
}

void CPainter::stampMatrix(float x, float y, float stampScale, float angle, float* m) const
{
    identity(m);
    translate(m, x, y);
    rotate(m, angle);
    scale(m, stampWidth * stampScale, stampHeight * stampScale);
}

// --- lines ---------------------------------------------------------------------

void CPainter::applyLinesState()
{
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    setSmoothEdges();
    standardBlending();
    ensureMatrices();
    identity(modelviewMatrix);
}

void CPainter::applySoftDiscState()
{
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    ensureMatrices();
    identity(modelviewMatrix);
}

void CPainter::beginLines()
{
    if (recording) {
        recording->beginLines();
        return;
    }
    if (!valid)
        return;
    BatchState state;
    state.blend = BatchBlend::Standard;
    useBatchState(state, [this] { applyLinesState(); });
    bracketOpen = true;
}

void CPainter::endLines(bool closed)
{
    if (recording) {
        recording->endLines(closed);
        return;
    }
    if (!valid)
        return;
    bracketOpen = false;
    if (!batchScope) {
        flushBatch();
        forgetBatchState();
    }
}

void CPainter::drawRoundJoint(float x, float y, float diameter, const QColor& c)
{
    if (recording) {
        recording->drawRoundJoint(x, y, diameter, c);
        return;
    }
    if (!valid)
        return;
    prepareSoftDiscs();
    float model[16];
    discModel(x, y, diameter / 2, model);

    // The centre and the points of the circle from 0 degrees on, as many as
    // keep each chord within the tolerance of the circle, and the first
    // point again (twice at the most segments, as the fan always was).
    const int segments = circleSegments(diameter / 2, MostJointSegments);
    BatchVertex fan[MostJointSegments + 3];
    const float r = float(c.redF()), g = float(c.greenF()), b = float(c.blueF()), a = float(c.alphaF());
    fan[0] = BatchVertex{0, 0, 0, 0, 0, r, g, b, a};
    const UnitCircle& circle = unitCircle(segments);
    for (int k = 0; k < segments; ++k)
        fan[1 + k] = BatchVertex{circle.x[size_t(k)], circle.y[size_t(k)], 0, 0, 0, r, g, b, a};
    fan[segments + 1] = BatchVertex{1.0f, 0.0f, 0, 0, 0, r, g, b, a};
    int count = segments + 2;
    if (segments == MostJointSegments)
        fan[count++] = fan[segments + 1];
    appendFan(fan, count, model);
    identity(modelviewMatrix);
    afterAppend();
}

void CPainter::prepareSoftDiscs()
{
    if (recording) {
        recording->prepareSoftDiscs();
        return;
    }
    if (!valid)
        return;
    if (textureEndDeferred)
        flushBatch();
    BatchState state;
    state.blend = BatchBlend::SourceAlpha;
    useBatchState(state, [this] { applySoftDiscState(); });
}

void CPainter::drawSoftDisc(float x, float y, float radius, const QColor& c, float alpha)
{
    if (recording) {
        recording->drawSoftDisc(x, y, radius, c, alpha);
        return;
    }
    if (!valid)
        return;
    prepareSoftDiscs();
    float model[16];
    discModel(x, y, radius, model);

    // The centre at full alpha and the rim (a decagon at the most, fewer
    // sides on a small disc; the first point repeated) at an eighth of it.
    const int segments = circleSegments(radius, MostSoftDiscSegments);
    BatchVertex fan[MostSoftDiscSegments + 2];
    const float r = float(c.redF()), g = float(c.greenF()), b = float(c.blueF());
    fan[0] = BatchVertex{0, 0, 0, 0, 0, r, g, b, alpha};
    const UnitCircle& rim = unitCircle(segments);
    for (int k = 0; k <= segments; ++k) {
        const size_t i = size_t(k % segments);
        fan[1 + k] = BatchVertex{rim.x[i], rim.y[i], 0, 0, 0, r, g, b, alpha / 8};
    }
    appendFan(fan, segments + 2, model);
    identity(modelviewMatrix);
    afterAppend();
}

// --- batches ---------------------------------------------------------------------

void CPainter::beginBatch()
{
    if (recording) {
        recording->beginBatch();
        return;
    }
    if (!valid)
        return;
    // A batch joined to the one before goes on where it ended.
    if (!(batchesJoin && batchState.blend != BatchBlend::Unknown))
        breakBatch();
    batchScope = true;
}

void CPainter::endBatch()
{
    if (recording) {
        recording->endBatch();
        return;
    }
    if (!valid)
        return;
    batchScope = false;
    if (batchesJoin)
        return;
    flushBatch();
    forgetBatchState();
}

void CPainter::setBatchesJoin(bool on)
{
    if (!valid)
        return;
    if (!on)
        breakBatch();
    batchesJoin = on;
}

void CPainter::flush()
{
    if (!valid)
        return;
    breakBatch();
}

// --- stamps ------------------------------------------------------------------------

void CPainter::beginTexture(unsigned int textureId, int width, int height)
{
    if (recording) {
        recording->beginTexture(textureId, width, height);
        return;
    }
    if (!valid)
        return;
    BatchState state;
    state.textured = true;
    state.texture = textureId;
    state.blend = BatchBlend::Standard;
    useBatchState(state, [this, textureId] {
        glEnable(GL_BLEND);
        standardBlending();
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, textureId);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
    });
    stampWidth = width;
    stampHeight = height;
    bracketOpen = true;
}

void CPainter::beginEraserTexture(unsigned int textureId, int width, int height, bool alphaBlend)
{
    if (!valid)
        return;
    BatchState state;
    state.textured = true;
    state.texture = textureId;
    state.blend = alphaBlend ? BatchBlend::Standard : BatchBlend::Erase;
    useBatchState(state, [this, textureId, alphaBlend] {
        glEnable(GL_BLEND);
        if (alphaBlend)
            standardBlending();
        else
            glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, textureId);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
    });
    stampWidth = width;
    stampHeight = height;
    bracketOpen = true;
}

void CPainter::beginEraserContourTexture(unsigned int eraserTextureId, int width, int height)
{
    beginTexture(eraserTextureId, width, height);
}

void CPainter::continueTexture(float x, float y, QColor color, float stampScale, float angle, bool flipX, bool flipY)
{
    if (recording) {
        recording->continueTexture(x, y, color, stampScale, angle, flipX, flipY);
        return;
    }
    if (!valid)
        return;
    if (textureEndDeferred) {
        // A stamp after its bracket ended draws untextured, as it would.
        flushBatch();
    }
    float model[16];
    stampMatrix(x, y, stampScale, angle, model);
    const float r = float(color.redF()), g = float(color.greenF()), b = float(color.blueF()), a = float(color.alphaF());
    BatchVertex quad[4];
    const int* order = stampQuad(quad, flipX || flipY, (flipX ? 1 : 0) + (flipY ? 2 : 0), r, g, b, a);
    appendTriangles(quad, order, 6, model, true);
    loadModelview(model);
    afterAppend();
}

void CPainter::continueEraserTexture(float x, float y, QColor color, float stampScale, float angle, bool useColor)
{
    if (!valid)
        return;
    if (textureEndDeferred)
        flushBatch();
    float model[16];
    stampMatrix(x, y, stampScale, angle, model);
    const float a = float(color.alphaF());
    const float r = useColor ? float(color.redF()) : 1.0f;
    const float g = useColor ? float(color.greenF()) : 1.0f;
    const float b = useColor ? float(color.blueF()) : 1.0f;
    BatchVertex quad[4];
    const int* order = stampQuad(quad, !highProfile, 0, r, g, b, a);
    appendTriangles(quad, order, 6, model, true);
    loadModelview(model);
    afterAppend();
}

void CPainter::endTexture()
{
    if (recording) {
        recording->endTexture();
        return;
    }
    if (!valid)
        return;
    bracketOpen = false;
    if (batchScope && batchState.textured) {
        textureEndDeferred = true;
        return;
    }
    flushBatch();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glDisable(GL_TEXTURE_2D);
    forgetBatchState();
}

// --- captures ----------------------------------------------------------------------

void CPainter::Capture::clear()
{
    items.clear();
    vertices.clear();
    polygons.clear();
}

CPainter::CPainter(CaptureOnly)
{
}

std::unique_ptr<CPainter> CPainter::makeCapturing()
{
    return std::unique_ptr<CPainter>(new CPainter(CaptureOnly{}));
}

void CPainter::prepareCapturing(CPainter& capturing)
{
    if (!valid)
        return;
    ensureMatrices();
    readRasterState();
    capturing.raster = raster;
    capturing.highProfile = highProfile;
    capturing.fboWidth = fboWidth;
    capturing.fboHeight = fboHeight;
    capturing.devicePixelRatio = devicePixelRatio;
    std::memcpy(capturing.projectionMatrix, projectionMatrix, sizeof projectionMatrix);
    identity(capturing.modelviewMatrix);
    capturing.matricesKnown = true;
    capturing.valid = true;
}

void CPainter::captureInto(Capture* into)
{
    if (capture) {
        // The capture's corners were collected in the batch itself, one
        // run after the other: they go back to it (what no run took is
        // dropped), and the batch gets its own storage back.
        batch.resize(captureRunStart);
        capture->vertices.swap(batch);
        captureRunStart = 0;
    }
    capture = into;
    if (!into)
        return;
    into->clear();
    // The corners go straight into the capture's storage, kept from
    // capture to capture, instead of being copied there run by run.
    batch.swap(into->vertices);
    batch.clear();
    batchTexCoords.clear();
    batchHasTexCoords = false;
    batchState = BatchState();
    bracketOpen = false;
    batchScope = false;
    batchesJoin = true;
    textureEndDeferred = false;
    identity(modelviewMatrix);
    matricesKnown = true;
}

void CPainter::captureBatch()
{
    Capture::Item item;
    item.softDiscs = batchState.blend == BatchBlend::SourceAlpha;
    item.end = batch.size();
    captureRunStart = batch.size();
    std::memcpy(item.lastColor, lastColor, sizeof lastColor);
    capture->items.push_back(item);
    batchTexCoords.clear();
    batchHasTexCoords = false;
}

void CPainter::captureFill(const QPolygonF& polygon, const QColor& color, bool winding)
{
    breakBatch();
    Capture::Item item;
    item.fill = true;
    item.end = capture->polygons.size();
    item.color = color;
    item.winding = winding;
    capture->polygons.push_back(polygon);
    capture->items.push_back(item);
}

void CPainter::drawCapture(const Capture& captured)
{
    if (!valid || capture)
        return;
    beginBatch();
    size_t from = 0;
    for (const Capture::Item& item : captured.items) {
        if (item.fill) {
            QPolygonF polygon = captured.polygons[item.end];
            drawFilledWindingPolygon(polygon, item.color, item.winding);
            continue;
        }
        BatchState state;
        state.blend = item.softDiscs ? BatchBlend::SourceAlpha : BatchBlend::Standard;
        if (item.softDiscs)
            useBatchState(state, [this] { applySoftDiscState(); });
        else
            useBatchState(state, [this] { applyLinesState(); });
        streamVertices(captured.vertices.data() + from, item.end - from);
        from = item.end;
        std::memcpy(lastColor, item.lastColor, sizeof lastColor);
        identity(modelviewMatrix);
    }
    endBatch();
}
