// The weights the readers weigh content by, held against what they
// allocate: for every kind of record of the weights table, many are built
// through the real reader (a document opened from a file, an SVG text
// parsed, an SVG drawing imported and drawn) and the memory held grows by
// no more than the weight says.
#include "CraftedRecords.h"
#include "DocumentFixture.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <vector>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DMeshAttributes.h"
#include "model/C2DMeshLinks.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CKeyFrameTrack.h"
#include "model/CTexture.h"
#include "model/CObjectReaper.h"
#include "model/CPen.h"
#include "platform/CMemoryWeights.h"
#include "platform/GlibcHeap.h"
#include "renderers/C2DMeshRender.h"
#include "renderers/CStrokeGeometryCache.h"
#include "support/MainWindowCanvas.h"
#include "svg/SvgImage.h"

class MemoryWeights;

namespace {

using CMemoryWeights::Record;

// What the process holds now: the heap's blocks in use (every arena, and
// the blocks it maps on their own) and the records the pools gave out.
qint64 heldBytes()
{
#if defined(VELUMINA_GLIBC_HEAP)
    CObjectReaper::instance().waitUntilIdle();
    const struct mallinfo2 heap = mallinfo2();
    qint64 pools = 0;
    for (const CRecordPool* pool :
         {&C2DMesh::recordPool(), &C2DVertex::recordPool(), &CPen::recordPool(), &C2DMeshLinks::recordPool(),
          &C2DMeshAttributes::recordPool()})
        pools += qint64(pool->blocksInUse() * pool->blockSize());
    return qint64(heap.uordblks + heap.hblkhd) + pools;
#else
    return 0;
#endif
}

QByteArray repeated(const QByteArray& entry, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += (i ? "," : "") + entry;
    return out;
}

QByteArray textDocument(const QByteArray& objects, const QByteArray& rest = {})
{
    return R"({"drawn_version": 102, "frames_data": [{"objs_data": [)" + objects + "]}]" + rest + "}";
}

struct Part
{
    Record record;
    qint64 count;
};

// One way of making records: `count` records of the kind, and what each
// holds by the table (the record of the row first).
struct WeightCase
{
    const char* what;
    std::vector<Part> holds;
    int count;
    // The content to read with n units of the case; the test reads it with
    // n and with 2n and divides the difference by n. An import measures
    // what the document holds after it; a drawn import what drawing the
    // imported drawing on the shown canvas adds.
    enum Reader { Document, Svg, Json, SvgImport, DrawnSvgImport } reader;
    std::function<QByteArray(MemoryWeights& test, int n)> make;
};

void PrintTo(const WeightCase& c, std::ostream* out)
{
    *out << c.what;
}

} // namespace

class MemoryWeights : public DocumentFixture, public ::testing::WithParamInterface<WeightCase>
{
public:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        emptyDocument = saveTo(path("empty.vel"));
    }

    // The document saved by our writer after `build` filled an empty one.
    QByteArray written(const std::function<void()>& build)
    {
        drawn->load(path("empty.vel"), true);
        build();
        const QByteArray bytes = saveTo(path("written.vel"));
        drawn->load(path("empty.vel"), true);
        return bytes;
    }

    C2DMeshRender* renderer(int kind) { return area->getMeshRenderByKind(kind); }
    CDrawn* document() { return drawn; }

    // A pen object of `vertices` vertices, each with a pen of the texture
    // "brush", added to the document.
    C2DMesh* penObject(int vertices)
    {
        C2DMesh* object = renderer(C2DMeshRender::KindPen)->createMesh();
        drawn->getFrame()->add(object);
        CPen pen;
        pen.textureName = "brush";
        for (int i = 0; i < vertices; ++i)
            object->addPoint(float(i), float(i % 50), &pen, -1);
        return object;
    }

    // What reading `content` leaves held, beside what was held before.
    qint64 heldAfterReading(const WeightCase& c, const QByteArray& content)
    {
        if (c.reader == WeightCase::Document) {
            QFile file(path("read.vel"));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
            file.close();
            const qint64 before = heldBytes();
            EXPECT_TRUE(drawn->load(path("read.vel"), true)) << qPrintable(drawn->getLastError());
            const qint64 held = heldBytes() - before;
            drawn->load(path("empty.vel"), true);
            return held;
        }
        if (c.reader == WeightCase::SvgImport || c.reader == WeightCase::DrawnSvgImport) {
            QFile file(path("import.svg"));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
            file.close();
            qint64 before = heldBytes();
            bool gradient = false;
            QString why;
            EXPECT_TRUE(area->importSvgFile(path("import.svg"), gradient, &why)) << qPrintable(why);
            if (c.reader == WeightCase::DrawnSvgImport) {
                // Every object drawn afresh, as when the canvas's kept
                // geometry (a share of its own) has no room for it.
                before = heldBytes();
                CStrokeGeometryCache::setEnabled(false);
                area->draw();
                EXPECT_TRUE(QTest::qWaitFor([this] { return !area->isFillingFrozenLayer(); }, 120000));
                CStrokeGeometryCache::setEnabled(true);
                // The driver keeps the triangles of the layer's last turn
                // until it draws the next frames.
                area->draw();
                area->draw();
            }
            const qint64 held = heldBytes() - before;
            drawn->load(path("empty.vel"), true);
            if (c.reader == WeightCase::DrawnSvgImport) {
                // The canvas lets go of the drawing at its next paint: the
                // next reading starts from an empty canvas.
                area->draw();
                EXPECT_TRUE(QTest::qWaitFor([this] { return !area->isFillingFrozenLayer(); }, 120000));
            }
            return held;
        }
        if (c.reader == WeightCase::Json) {
            const qint64 before = heldBytes();
            const QJsonDocument parsed = QJsonDocument::fromJson(content);
            EXPECT_FALSE(parsed.isNull());
            return heldBytes() - before;
        }
        // The parse's definitions live until it ends: its peak is sampled
        // as it goes.
        QByteArray text = content;
        text.detach();
        const qint64 before = heldBytes();
        qint64 peak = 0;
        QString why;
        SvgImage* image = svgParse(text.data(), "px", 96.0f, &why, [&](double) {
            peak = std::max(peak, heldBytes() - before);
            return true;
        });
        EXPECT_TRUE(image) << qPrintable(why);
        peak = std::max(peak, heldBytes() - before);
        svgDelete(image);
        return peak;
    }

    QByteArray emptyDocument;
};

TEST_P(MemoryWeights, EachRecordCostsNoMoreThanItsWeight)
{
#if !defined(VELUMINA_GLIBC_HEAP)
    GTEST_SKIP() << "the heap's figures are glibc's";
#endif
    const WeightCase& c = GetParam();
    if (c.reader == WeightCase::DrawnSvgImport) {
        showCanvas(area, QSize(1000, 800));
        if (IsSkipped() || HasFatalFailure())
            return;
        area->centerDrawn();
    }
    // Objects a document keeps are drawn from pools of whole slabs: enough
    // of them that one slab more or less is lost in the count.
    const QByteArray once = c.make(*this, c.count);
    const QByteArray twice = c.make(*this, 2 * c.count);
    heldAfterReading(c, once); // what the first read of any content makes once
    // While a drawing is drawn, other threads (the GL driver's among them)
    // allocate too; what they add only ever raises a reading, so the lowest
    // of a few readings is the drawing's own.
    const int readings = c.reader == WeightCase::DrawnSvgImport ? 3 : 1;
    qint64 heldTwice = std::numeric_limits<qint64>::max();
    qint64 heldOnce = std::numeric_limits<qint64>::max();
    for (int i = 0; i < readings; ++i) {
        heldTwice = std::min(heldTwice, heldAfterReading(c, twice));
        heldOnce = std::min(heldOnce, heldAfterReading(c, once));
    }
    const qint64 grown = heldTwice - heldOnce;
    qint64 weight = 0;
    for (const Part& part : c.holds)
        weight += CMemoryWeights::of(part.record, part.count);
    const double measured = double(grown) / c.count;
    RecordProperty("bytes", int(measured));
    std::cout << c.what << ": " << measured << " bytes, weighed " << weight << std::endl;
    EXPECT_LE(measured, double(weight)) << c.what;
}

namespace {

std::vector<WeightCase> weightCases()
{
    using namespace CMemoryWeights;
    std::vector<WeightCase> cases;
    // Objects of every kind a document holds, without vertices.
    for (int kind : {C2DMeshRender::KindPen, C2DMeshRender::KindBrush, C2DMeshRender::KindEraser,
                     C2DMeshRender::KindImage, C2DMeshRender::KindStaple,
                     C2DMeshRender::KindBones}) {
        cases.push_back({"objects", {{Object, 1}}, 20000, WeightCase::Document, [kind](MemoryWeights& test, int n) {
                             CraftedRecords records;
                             for (int i = 0; i < n; ++i)
                                 records.object(kind, false);
                             return records.in(test.emptyDocument);
                         }});
    }
    cases.push_back({"handle objects naming a parent", {{HandleJoin, 1}, {Object, 1}}, 20000, WeightCase::Document,
                     [](MemoryWeights& test, int n) {
                         CraftedRecords records;
                         for (int i = 0; i < n; ++i)
                             records.object(C2DMeshRender::KindHandle, true);
                         return records.in(test.emptyDocument);
                     }});
    cases.push_back({"handle objects as text", {{HandleJoin, 1}, {Object, 1}}, 20000, WeightCase::Document,
                     [](MemoryWeights&, int n) { return textDocument(repeated(R"({"obj_kind":1001})", n)); }});
    cases.push_back({"objects as text", {{Object, 1}}, 20000, WeightCase::Document,
                     [](MemoryWeights&, int n) { return textDocument(repeated(R"({"obj_kind":100})", n)); }});
    cases.push_back({"handles of editable curves", {{Object, 1}, {HandleJoin, 1}, {VertexWithPen, 1}, {VertexWithoutPen, 2}},
                     5000, WeightCase::Document, [](MemoryWeights& test, int n) {
                         return test.written([&] {
                             C2DMesh* object = test.penObject(n);
                             for (int i = 0; i < n; ++i)
                                 object->get(i)->setEditableControlPoint(true);
                         });
                     }});
    cases.push_back({"vertices with pens", {{VertexWithPen, 1}, {NameCharacter, 5}}, 50000, WeightCase::Document,
                     [](MemoryWeights& test, int n) {
                         return test.written([&] { test.penObject(n); });
                     }});
    cases.push_back({"vertices as text", {{VertexWithPen, 1}}, 50000, WeightCase::Document,
                     [](MemoryWeights&, int n) {
                         return textDocument(R"({"obj_kind":100,"obj_points":[)" + repeated("{}", n) + "]}");
                     }});
    cases.push_back({"vertices without pens", {{VertexWithoutPen, 1}}, 50000, WeightCase::Document,
                     [](MemoryWeights& test, int n) {
                         CraftedRecords records;
                         records.object(C2DMeshRender::KindPen, false, n);
                         return records.in(test.emptyDocument);
                     }});
    cases.push_back({"keyframes", {{KeyFrame, 1}}, 200000, WeightCase::Document, [](MemoryWeights& test, int n) {
                         return test.written([&] {
                             for (C2DVertex* v : test.penObject(100)->vertices) {
                                 v->keyframes.resize(n / 100);
                                 for (int k = 0; k < n / 100; ++k)
                                     v->keyframes[k].x = float(k);
                             }
                         });
                     }});
    cases.push_back({"counts of frozen stamps", {{FrozenStampCount, 1}}, 200000, WeightCase::Document,
                     [](MemoryWeights& test, int n) {
                         return test.written([&] {
                             for (C2DVertex* v : test.penObject(100)->vertices) {
                                 v->isTextureFrozen = true;
                                 v->editFrozenStampCounts().fill(3, n / 100);
                             }
                         });
                     }});
    cases.push_back({"brush indexes that name nothing", {{BrushIndex, 1}}, 200000, WeightCase::Document,
                     [](MemoryWeights& test, int n) {
                         CraftedRecords records;
                         records.object(C2DMeshRender::KindPen, false, 0, std::vector<qint32>(size_t(n), -1));
                         return records.in(test.emptyDocument);
                     }});
    cases.push_back({"brush indexes", {{BrushLink, 1}, {BrushIndex, 1}}, 20000, WeightCase::Document, [](MemoryWeights& test, int n) {
                         CraftedRecords records;
                         std::vector<qint32> brushes;
                         for (int i = 0; i < n; ++i)
                             brushes.push_back(1 + i);
                         records.object(C2DMeshRender::KindPen, false, 0, brushes);
                         for (int i = 0; i < 40000; ++i)
                             records.object(C2DMeshRender::KindBrush, false);
                         return records.in(test.emptyDocument);
                     }});
    cases.push_back({"brush entries as text", {{BrushIndex, 1}}, 200000, WeightCase::Document,
                     [](MemoryWeights&, int n) {
                         return textDocument(R"({"obj_kind":100,"obj_brushes":[)" + repeated("{}", n) + "]}");
                     }});
    cases.push_back({"textures without pictures", {{Texture, 1}, {NameCharacter, 6}}, 20000, WeightCase::Document,
                     [](MemoryWeights& test, int n) {
                         return test.written([&] {
                             for (int i = 0; i < n; ++i)
                                 test.document()->replaceOrAddTexture(new CTexture(QString("t%1").arg(i, 5, 10, QChar('0'))));
                         });
                     }});
    cases.push_back({"pixels of a texture's picture", {{TexturePixel, 1}}, 1000000, WeightCase::Document,
                     [](MemoryWeights& test, int n) {
                         return test.written([&] {
                             QImage picture(n / 1000, 1000, QImage::Format_ARGB32);
                             picture.fill(QColor(10, 20, 30, 40));
                             auto* texture = new CTexture("picture");
                             texture->setImage(picture);
                             test.document()->replaceOrAddTexture(texture);
                         });
                     }});
    cases.push_back({"groups", {{Group, 1}}, 20000, WeightCase::Document, [](MemoryWeights& test, int n) {
                         return test.written([&] {
                             for (int i = 0; i < n; ++i)
                                 test.document()->addGroup(new C2DMesh(nullptr));
                         });
                     }});
    cases.push_back({"group members", {{GroupMember, 1}}, 50000, WeightCase::Document, [](MemoryWeights& test, int n) {
                         return test.written([&] {
                             C2DMesh* object = test.penObject(100000);
                             auto* group = new C2DMesh(nullptr);
                             for (int i = 0; i < n; ++i)
                                 group->addPoint(object->get(i));
                             test.document()->addGroup(group);
                         });
                     }});
    cases.push_back({"names of groups", {{NameCharacter, 1}}, 200000, WeightCase::Document,
                     [](MemoryWeights& test, int n) {
                         return test.written([&] {
                             for (int i = 0; i < 1000; ++i) {
                                 auto* group = new C2DMesh(nullptr);
                                 group->setName(QString(n / 1000, QChar('a' + i % 26)) + QString::number(i));
                                 test.document()->addGroup(group);
                             }
                         });
                     }});
    cases.push_back({"tracks with markers", {{TailFileByte, 1}}, 20000, WeightCase::Document,
                     [](MemoryWeights& test, int n) {
                         // n bytes of file: tracks of 12 bytes, each with one
                         // marker of 12.
                         return test.written([&] {
                             for (int i = 0; i < n / 24; ++i)
                                 test.document()->tracks.append(CKeyFrameTrack(QString(), {CKeyFrame()}));
                         });
                     }});
    cases.push_back({"markers", {{TailFileByte, 1}}, 120000, WeightCase::Document, [](MemoryWeights& test, int n) {
                         return test.written([&] {
                             for (int i = 0; i < n / 12; ++i) {
                                 CKeyFrame marker;
                                 marker.frame = i;
                                 test.document()->keyFrames.append(marker);
                             }
                         });
                     }});
    // The parse of a text document.
    cases.push_back({"values of a text", {{JsonValue, 1}}, 100000, WeightCase::Json,
                     [](MemoryWeights&, int n) { return "[" + repeated("1", n) + "]"; }});
    cases.push_back({"arrays that hold something", {{JsonFilledContainer, 1}, {JsonValue, 2}}, 100000,
                     WeightCase::Json, [](MemoryWeights&, int n) { return "[" + repeated("[1]", n) + "]"; }});
    cases.push_back({"objects of one entry", {{JsonFilledContainer, 1}, {JsonValue, 3}}, 100000, WeightCase::Json,
                     [](MemoryWeights&, int n) { return "[" + repeated(R"({"a":1})", n) + "]"; }});
    cases.push_back({"a long string", {{JsonTextByte, 1}}, 1000000, WeightCase::Json,
                     [](MemoryWeights&, int n) { return "[\"" + QByteArray(n, 'a') + "\"]"; }});
    // The parse of an SVG drawing.
    auto svg = [](const QByteArray& defs, const QByteArray& body) {
        // A comment after the definitions lets the parse be sampled once
        // they are all read.
        return R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><defs>)" + defs + "</defs><!--" +
               QByteArray(128 << 10, ' ') + "-->" + body + "</svg>";
    };
    cases.push_back({"SVG shapes", {{CMemoryWeights::SvgShape, 1}, {CMemoryWeights::SvgPath, 1}, {CMemoryWeights::SvgPoint, 13}}, 20000, WeightCase::Svg,
                     [svg](MemoryWeights&, int n) { return svg({}, repeated(R"(<rect width="5" height="5"/>)", n)); }});
    cases.push_back({"SVG paths", {{CMemoryWeights::SvgPath, 1}, {CMemoryWeights::SvgPoint, 4}}, 20000, WeightCase::Svg, [svg](MemoryWeights&, int n) {
                         return svg({}, R"(<path d=")" + repeated("M1 1L5 5", n) + R"("/>)");
                     }});
    // Three pairs a point in the path, and up to six in the buffer it is
    // built in, which doubles as it grows.
    cases.push_back({"SVG points", {{CMemoryWeights::SvgPoint, 9}}, 200000, WeightCase::Svg, [svg](MemoryWeights&, int n) {
                         QByteArray points;
                         for (int i = 0; i < n; ++i)
                             points += QByteArray::number(i % 100) + "," + QByteArray::number(i / 100 % 100) + " ";
                         return svg({}, R"(<polyline points=")" + points + R"("/>)");
                     }});
    cases.push_back({"SVG gradient definitions", {{CMemoryWeights::SvgGradientDefinition, 1}, {CMemoryWeights::SvgGradientStop, 1}}, 20000,
                     WeightCase::Svg, [svg](MemoryWeights&, int n) {
                         QByteArray defs;
                         for (int i = 0; i < n; ++i)
                             defs += R"(<linearGradient id="g)" + QByteArray::number(i) +
                                     R"("><stop offset="0" stop-color="red"/></linearGradient>)";
                         return svg(defs, {});
                     }});
    cases.push_back({"SVG gradient stops", {{CMemoryWeights::SvgGradientStop, 1}}, 20000, WeightCase::Svg,
                     [svg](MemoryWeights&, int n) {
                         QByteArray defs;
                         for (int i = 0; i < n / 1000; ++i)
                             defs += R"(<linearGradient id="g)" + QByteArray::number(i) + R"(">)" +
                                     repeated(R"(<stop offset="0.5" stop-color="red"/>)", 1000) + "</linearGradient>";
                         return svg(defs, {});
                     }});
    cases.push_back({"SVG shapes filled and stroked by one gradient of 1,024 stops",
                     {{CMemoryWeights::SvgGradientPaint, 2}, {CMemoryWeights::SvgShape, 1}, {CMemoryWeights::SvgPath, 1}, {CMemoryWeights::SvgPoint, 13}}, 5000, WeightCase::Svg,
                     [svg](MemoryWeights&, int n) {
                         return svg(R"(<linearGradient id="g">)" + repeated(R"(<stop offset="0.5" stop-color="red"/>)", 1024) +
                                        "</linearGradient>",
                                    repeated(R"svg(<rect width="5" height="5" fill="url(#g)" stroke="url(#g)"/>)svg", n));
                     }});
    // The import of a drawing: paths with an id each (each id a group),
    // closed curves whose control points lie far out (a vertex's
    // outline is then drawn in its most steps), with a fill and a stroke.
    auto curves = [](int paths) {
        QByteArray body = R"(<svg xmlns="http://www.w3.org/2000/svg" width="800" height="600">)";
        for (int i = 0; i < paths; ++i) {
            const int cx = 150 + i % 25 * 20, cy = 150 + i / 25 % 15 * 20;
            QByteArray d = "M" + QByteArray::number(cx + 40) + "," + QByteArray::number(cy);
            for (int k = 1; k <= 24; ++k) {
                const double a0 = (k - 1) * M_PI / 12, a1 = k * M_PI / 12;
                auto point = [&](double angle, double r) {
                    return QByteArray::number(cx + r * std::cos(angle), 'f', 1) + "," +
                           QByteArray::number(cy + r * std::sin(angle), 'f', 1);
                };
                d += " C" + point(a0 + 0.3, 160) + " " + point(a1 - 0.3, 160) + " " + point(k == 24 ? 0 : a1, 40);
            }
            body += R"(<path id="p)" + QByteArray::number(i) + R"(" fill="#3070b0" stroke="#202020" stroke-width="2" d=")" +
                    d + R"(Z"/>)";
        }
        return body + "</svg>";
    };
    cases.push_back({"paths of 24 curves imported", {{SvgImportVertex, 24}, {SvgImportObject, 1}}, 2000,
                     WeightCase::SvgImport, [curves](MemoryWeights&, int n) { return curves(n); }});
    cases.push_back({"lines imported", {{SvgImportObject, 1}, {SvgImportVertex, 2}}, 20000, WeightCase::SvgImport,
                     [](MemoryWeights&, int n) {
                         QByteArray body = R"(<svg xmlns="http://www.w3.org/2000/svg" width="800" height="600">)";
                         for (int i = 0; i < n; ++i)
                             body += R"(<path id="l)" + QByteArray::number(i) + R"(" stroke="black" d="M)" +
                                     QByteArray::number(i % 700) + ",10 L" + QByteArray::number(i % 700 + 50) +
                                     R"(,500"/>)";
                         return body + "</svg>";
                     }});
    // A square with a square hole: the path, the hole's path and the
    // hole's outline.
    cases.push_back({"paths with a hole imported", {{SvgImportObject, 3}, {SvgImportVertex, 12}}, 5000,
                     WeightCase::SvgImport, [](MemoryWeights&, int n) {
                         QByteArray body = R"(<svg xmlns="http://www.w3.org/2000/svg" width="800" height="600">)";
                         for (int i = 0; i < n; ++i)
                             body += R"(<path id="h)" + QByteArray::number(i) +
                                     R"(" fill-rule="evenodd" fill="red" d="M0,0 L100,0 L100,100 L0,100 Z M25,25 L75,25 L75,75 L25,75 Z"/>)";
                         return body + "</svg>";
                     }});
    cases.push_back({"outlines of imported curves drawn", {{SvgImportDrawnVertex, 24}}, 1000, WeightCase::DrawnSvgImport,
                     [curves](MemoryWeights&, int n) { return curves(n); }});
    return cases;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Records, MemoryWeights, ::testing::ValuesIn(weightCases()),
                         [](const ::testing::TestParamInfo<WeightCase>& info) {
                             return std::to_string(info.index);
                         });

// Every kind of record has at least one measurement above.
TEST(MemoryWeightTable, EveryKindOfRecordIsMeasured)
{
    std::map<int, int> measured;
    for (const WeightCase& c : weightCases())
        measured[c.holds.front().record]++;
    for (const CMemoryWeights::Weight& weight : CMemoryWeights::Table)
        EXPECT_GT(measured[weight.record], 0) << weight.name << " has no measurement";
}
