// A stroke's steps kept in a recording and replayed at the view they were
// recorded for give the pixels of drawing them directly, with the steps a
// filter leaves out left out (as the canvas leaves out those off its view);
// runs of steps that each draw one line are kept as strips of points.
#include "renderers/PainterTestSupport.h"

#include <vector>

#include "model/CPen.h"
#include "renderers/CPainterRecording.h"

namespace {

constexpr int Size = 160;

struct StrokeCase {
    const char* name;
    float width;
    bool translucent;
    // The colour of the second half of each polyline; the first is blue.
    QColor second;
};

// Two wavy polylines, the first leaving the picture on the right and coming
// back, the second apart from it.
std::vector<std::vector<QPointF>> polylines()
{
    std::vector<QPointF> first;
    for (int i = 0; i <= 16; ++i)
        first.emplace_back(6.5 + i * 11.3, 30 + (i % 3) * 13.7 + (i > 8 ? 40 : 0));
    std::vector<QPointF> second;
    for (int i = 0; i <= 8; ++i)
        second.emplace_back(20.25 + i * 9.5, 140 - (i % 2) * 17.5);
    return {first, second};
}

// Steps with both ends right of x = 120 are left out.
bool rightOfView(double x1, double, double x2, double)
{
    return x1 > 120 && x2 > 120;
}

// Draws a fill and the polylines through `p` as the stroke renderer does,
// each step marked when the painter records; drawn directly, the steps
// `skip` names are left out.
void drawStroke(CPainter& p, const StrokeCase& c, const CPainterRecording::StepFilter& skip)
{
    CPen pen;
    pen.texture = nullptr;
    pen.width = c.width;
    QPolygonF patch = pentagram(QPointF(60, 70), 40);
    p.drawFilledWindingPolygon(patch, QColor(40, 160, 90, 200), false);
    CPainterRecording* recording = p.getRecording();
    for (const std::vector<QPointF>& line : polylines()) {
        p.beginBatch();
        p.beginLines();
        const size_t steps = line.size() - 1;
        for (size_t i = 0; i < steps; ++i) {
            const QPointF a = line[i];
            const QPointF b = line[i + 1];
            if (!recording && skip && skip(a.x(), a.y(), b.x(), b.y()))
                continue;
            const QColor colour = i < steps / 2 ? QColor(20, 60, 200) : c.second;
            if (recording)
                recording->beginStep(a.x(), a.y(), b.x(), b.y());
            pen.drawLineTo(nullptr, &p, a.x(), a.y(), b.x(), b.y(), colour, colour, &pen, &pen, float(i) / steps,
                           float(i + 1) / steps, QColor(), 0, c.translucent, 0, 0);
            if (recording)
                recording->endStep();
        }
        p.endLines(false);
        p.endBatch();
    }
}

} // namespace

using PainterRecording = PainterTest;

TEST_P(PainterRecording, ReplaysThePixelsOfDrawingDirectly)
{
    const StrokeCase cases[] = {
        {"thin lines", 1.2f, false, QColor(20, 60, 200)},
        {"lines with round joints", 9.5f, false, QColor(20, 60, 200)},
        {"two colours", 6.0f, false, QColor(200, 30, 120)},
        {"translucent discs", 9.5f, true, QColor(200, 30, 120, 110)},
    };
    const CPainterRecording::StepFilter filters[] = {nullptr, rightOfView};
    for (const StrokeCase& c : cases) {
        CPainterRecording recording;
        std::unique_ptr<TestPainter> recorder = makePainter(Size, Size);
        recorder->painter->begin(true, true);
        recorder->painter->setRecording(&recording);
        drawStroke(*recorder->painter, c, nullptr);
        recorder->painter->setRecording(nullptr);
        recorder->painter->end(true, QRect());
        recording.squeeze();
        if (!c.translucent) {
            // 25 steps: a strip keeps a point of 8 bytes for each, where a
            // step of its own took over 80.
            EXPECT_LT(recording.heldBytes(), 25 * 8 + 600u) << c.name;
        }
        for (const CPainterRecording::StepFilter& skip : filters) {
            std::unique_ptr<TestPainter> direct = makePainter(Size, Size);
            direct->painter->begin(true, true);
            drawStroke(*direct->painter, c, skip);
            direct->painter->end(true, QRect());
            const QImage expected = direct->pixels();

            std::unique_ptr<TestPainter> replayed = makePainter(Size, Size);
            replayed->painter->begin(true, true);
            recording.replay(replayed->painter.get(), CPainterRecording::Mapping(), skip, nullptr);
            replayed->painter->end(true, QRect());
            EXPECT_TRUE(replayed->pixels() == expected) << c.name << (skip ? ", filtered" : "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, PainterRecording, ::testing::Values(Profile::Low, Profile::High), profileName);
