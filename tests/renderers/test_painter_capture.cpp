// Lines, round joints, soft discs and plain fills captured by a painter
// without GL on another thread, then drawn on the painter they were captured
// for, give the pixels and the triangles of drawing them there directly.
#include "renderers/PainterTestSupport.h"

#include <cmath>
#include <thread>

#include "model/CPen.h"

namespace {

constexpr int Size = 160;

// A stroke of every kind of batched primitive, with fills before and
// between them, and more soft discs than one draw of the painter holds.
void drawStrokes(CPainter& p)
{
    CPen pen;
    pen.texture = nullptr;
    QPolygonF backdrop = pentagram(QPointF(80, 80), 70);
    p.drawFilledWindingPolygon(backdrop, QColor(40, 160, 90, 200), false);
    const float widths[] = {1.2f, 2.5f, 4.0f, 9.5f};
    for (int row = 0; row < 4; ++row) {
        pen.width = widths[row];
        p.beginBatch();
        p.beginLines();
        for (int translucent = 0; translucent < 2; ++translucent) {
            const QColor colour = translucent ? QColor(200, 30, 120, 110) : QColor(20, 60, 200);
            const double y = 12.5 + row * 38 + translucent * 17;
            for (int i = 0; i < 6; ++i)
                pen.drawLineTo(nullptr, &p, 8.3 + i * 24.1, y + (i % 2) * 9.7, 8.3 + (i + 1) * 24.1,
                               y + ((i + 1) % 2) * 9.7, colour, colour, &pen, &pen, i / 6.0f, (i + 1) / 6.0f,
                               QColor(), 0, translucent != 0, 0, 0);
        }
        p.endLines(false);
        p.endBatch();
        if (row == 1) {
            QPolygonF patch = pentagram(QPointF(50, 110), 30);
            p.drawFilledWindingPolygon(patch, QColor(230, 200, 20), false);
        }
    }
    // About 150,000 corners of soft discs: several of the painter's draws.
    p.beginBatch();
    p.prepareSoftDiscs();
    for (int i = 0; i < 5000; ++i)
        p.drawSoftDisc(float(std::fmod(i * 7.31, Size)), float(std::fmod(i * 3.17, Size)), 3.0f + float(i % 5),
                       QColor(i % 255, 90, 255 - i % 255), 0.08f);
    p.endBatch();
}

} // namespace

using PainterCapture = PainterTest;

TEST_P(PainterCapture, DrawsThePixelsAndTrianglesOfDrawingDirectly)
{
    std::unique_ptr<TestPainter> direct = makePainter(Size, Size);
    direct->painter->begin(true, true);
    CPainter::resetTraffic();
    drawStrokes(*direct->painter);
    direct->painter->end(true, QRect());
    const CPainter::Traffic directTraffic = CPainter::traffic();
    const QImage expected = direct->pixels();

    std::unique_ptr<TestPainter> later = makePainter(Size, Size);
    later->painter->begin(true, true);
    std::unique_ptr<CPainter> capturing = CPainter::makeCapturing();
    later->painter->prepareCapturing(*capturing);
    CPainter::Capture capture;
    CPainter::resetTraffic();
    std::thread worker([&] {
        capturing->captureInto(&capture);
        drawStrokes(*capturing);
        capturing->flush();
        capturing->captureInto(nullptr);
    });
    worker.join();
    // Nothing reaches GL until the capture is drawn.
    EXPECT_EQ(CPainter::traffic().draws, 0);
    ASSERT_FALSE(capture.isEmpty());
    later->painter->drawCapture(capture);
    later->painter->end(true, QRect());
    const QImage drawnLater = later->pixels();

    EXPECT_EQ(CPainter::traffic().triangles, directTraffic.triangles);
    EXPECT_GT(CPainter::traffic().draws, 3);
    ASSERT_EQ(drawnLater.size(), expected.size());
    EXPECT_TRUE(drawnLater == expected);
}

INSTANTIATE_TEST_SUITE_P(Profiles, PainterCapture, ::testing::Values(Profile::Low, Profile::High), profileName);
