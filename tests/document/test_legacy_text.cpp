/*
 * Opens documents in the JSON text form and checks the model that comes out of them. Stored files
 * supply the two legacy versions, while short texts written in place cover defaults, refusals and
 * the round trip through getContentAsText(). Loading with true replaces the open document; with
 * false it adds the file's objects to it. Links between objects are compared as pointers, so a
 * brush or handle has to resolve to the very object that stands in the frame.
 */
#include "DocumentFixture.h"

#include <QFile>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "support/DebugCapture.h"
#include "support/TestPaths.h"

class LegacyText : public DocumentFixture
{
protected:
    // Goes through a real file, so the text takes the same way in as a document opened by path.
    // False means that the file could not be created or that load() refused it.
    bool openText(const QByteArray& text)
    {
        QFile f(path("text.vel"));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(text);
        // Closing flushes the buffered bytes; load() opens the file by its path and could
        // otherwise find it still empty.
        f.close();
        return drawn->load(path("text.vel"), true);
    }
};

TEST_F(LegacyText, Version102OpensToItsContent)
{
    ASSERT_TRUE(drawn->load(testDataPath("legacy_v102.vel"), true)) << qPrintable(drawn->getLastError());
    expectDocumentInvariants(drawn);
    EXPECT_EQ(drawn->width, 640);
    EXPECT_EQ(drawn->backgroundColor, QColor(10, 20, 30));
    EXPECT_TRUE(drawn->postEffects.getIsSaturate());
    EXPECT_FLOAT_EQ(drawn->postEffects.getSaturation(), 0.5f);
    EXPECT_EQ(drawn->frameStart, 2);
    EXPECT_EQ(drawn->frameRate, 12);
    ASSERT_EQ(drawn->textures.size(), 1u);

    CFrame* frame = drawn->getFrame();
    ASSERT_EQ(frame->getCount(), 3);
    C2DMesh* pen = frame->get(0);
    C2DMesh* brush = frame->get(1);
    EXPECT_EQ(pen->positionNoiseWidthScaling(), 0);
    EXPECT_FALSE(brush->isOpaque);
    ASSERT_EQ(pen->brushes().size(), 1u);
    EXPECT_EQ(pen->brushes()[0], brush);
    EXPECT_EQ(pen->get(1)->dummy, frame->get(2));

    C2DVertex* v = pen->get(0);
    EXPECT_FALSE(v->isLine);
    EXPECT_EQ(v->pen->texture, drawn->textures[0]);
    ASSERT_EQ(v->keyframes.size(), 3);
    EXPECT_FLOAT_EQ(v->keyframes[2].x, 12.0f);
    // Every frame keeps the vertex pen's width, angle and alpha.
    EXPECT_FLOAT_EQ(v->keyframes[2].penWidth, 3.0f);
    EXPECT_FLOAT_EQ(v->keyframes[2].penAngle, 30.0f);
    // 128 / 255 is about 0.50196; the tolerance absorbs the rounding of a float compared with a
    // double.
    EXPECT_NEAR(v->keyframes[2].alpha, 128.0 / 255.0, 1e-6);
    EXPECT_FLOAT_EQ(v->pen->width, 3.0f);

    ASSERT_EQ(drawn->groups.size(), 1u);
    EXPECT_EQ(drawn->groups[0]->name(), "Head");
    EXPECT_EQ(drawn->groups[0]->getCount(), 2);
    EXPECT_TRUE(v->isLocked);
    ASSERT_EQ(drawn->tracks.size(), 1);
}

TEST_F(LegacyText, Version101PutsHandleObjectsAfterAllObjects)
{
    ASSERT_TRUE(drawn->load(testDataPath("legacy_v101.vel"), true));
    expectDocumentInvariants(drawn);
    CFrame* frame = drawn->getFrame();
    ASSERT_EQ(frame->getCount(), 3);
    EXPECT_EQ(frame->get(0)->kind, 100);
    EXPECT_EQ(frame->get(1)->kind, 101);
    // The handle is tied to a vertex of object 0 but stands at index 2. Placed directly behind its
    // owner, it would push the object of kind 101 from index 1 to 2.
    EXPECT_EQ(frame->get(2)->kind, 1001);
    C2DVertex* v = frame->get(0)->get(1);
    EXPECT_TRUE(v->isControlPointsEditables);
    EXPECT_EQ(v->dummy, frame->get(2));
}

TEST_F(LegacyText, DefaultsAndRejectedTexts)
{
    // The width is no whole number and gives way to 1920, and the object of kind 4242 is dropped,
    // which leaves one object of the two.
    ASSERT_TRUE(openText(R"({"drawn_width": 10.5, "frames_data": [{"objs_data": [{"obj_kind": 101, "obj_opaque": true,
        "obj_points": [{"x": 1, "y": 2, "pen_n": 2.5}]}, {"obj_kind": 4242}]}]})"));
    EXPECT_EQ(drawn->width, 1920);
    ASSERT_EQ(drawn->getFrame()->getCount(), 1);
    EXPECT_FALSE(drawn->getFrame()->get(0)->isOpaque);
    EXPECT_FLOAT_EQ(drawn->getFrame()->get(0)->get(0)->pen->noise, 0.0f);
    EXPECT_EQ(drawn->textures.size(), 2u);

    EXPECT_FALSE(openText("not json at all"));
    EXPECT_FALSE(openText("[1, 2, 3]"));
    EXPECT_FALSE(openText("{}"));
    // The three refused texts have left the document opened before them in place, with its one
    // object.
    EXPECT_EQ(drawn->getFrame()->getCount(), 1);
}

// Opening a text that holds no document writes the same reason to the debug
// log as reading the text does, whether the opening refuses it on its first
// character or reads it: no JSON at all, or a root without keys.
TEST_F(LegacyText, RejectedTextsSayWhyInTheDebugLog)
{
    const QString noJson = "CDrawn::setContentAsText() Error while loading document [isEmpty]";
    const QString noKeys = "CDrawn::setContentAsText() Error while loading document [root isEmpty]";
    // 40,960 times "1, " and a closing "1]" make 122,883 bytes of valid JSON. Without that last
    // element the trailing comma would break the array, and the expected reason would be the other
    // one.
    const QByteArray longArray = "[" + QByteArray("1, ").repeated(40 * 1024) + "1]";
    struct Case {
        const char* what;
        QByteArray text;
        QString reason;
    };
    const Case cases[] = {
        {"words", "not json at all", noJson},
        {"array", "[1, 2, 3]", noKeys},
        {"empty array", " \n[]", noKeys},
        {"array after a byte-order mark", "\xEF\xBB\xBF[1]", noKeys},
        {"broken array", "[1, 2", noJson},
        {"number", "42", noJson},
        {"long array", longArray, noKeys},
        {"long words", QByteArray(100 * 1024, 'x'), noJson},
        {"object without keys", "{}", noKeys},
        {"broken object", "{\"drawn_version\": ", noJson},
        {"nothing", "", noJson},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList opened, read;
        {
            DebugCapture capture;
            EXPECT_FALSE(openText(c.text));
            opened = capture.messages;
        }
        {
            DebugCapture capture;
            EXPECT_FALSE(drawn->setContentAsText(QString::fromUtf8(c.text), true));
            read = capture.messages;
        }
        // Joining with a bar makes the comparison cover the number of messages too: a second one
        // would lengthen the string and fail it.
        EXPECT_EQ(opened.join('|').toStdString(), c.reason.toStdString());
        EXPECT_EQ(read.join('|').toStdString(), c.reason.toStdString());
        EXPECT_EQ(drawn->getLastError(), "The file is not a Velumina document.");
    }
}

TEST_F(LegacyText, ImportAppendsObjectsAndGroupsAndTakesTheFrameRange)
{
    addPenObject({{0, 0}, {1, 1}});
    addPenObject({{2, 2}, {3, 3}});
    // Differs from the 640 in the file, so the check below can tell whose width survived.
    drawn->width = 333;
    ASSERT_TRUE(drawn->load(testDataPath("legacy_v102.vel"), false));
    expectDocumentInvariants(drawn);
    CFrame* frame = drawn->getFrame();
    ASSERT_EQ(frame->getCount(), 5);
    // The file's objects 0, 1 and 2 land at 2, 3 and 4 behind the two already there, and their
    // links must shift along. A brush link left at the file's index 1 would point to the second
    // pen object added above.
    EXPECT_EQ(frame->get(2)->brushes()[0], frame->get(3));
    EXPECT_EQ(frame->get(2)->get(1)->dummy, frame->get(4));
    ASSERT_EQ(drawn->groups.size(), 1u);
    EXPECT_EQ(drawn->groups[0]->get(0)->owner, frame->get(2));
    EXPECT_EQ(drawn->width, 333);
    EXPECT_EQ(drawn->frameRate, 12);
    EXPECT_EQ(drawn->textures.size(), 2u);
}

TEST_F(LegacyText, WrittenTextReadsBack)
{
    buildRichDocument();
    QString text = drawn->getContentAsText();
    // Counted before openText() replaces the document; taken afterwards, the count would only be
    // compared with itself.
    int objects = drawn->getFrame()->getCount();
    ASSERT_TRUE(openText(text.toUtf8()));
    expectDocumentInvariants(drawn);
    EXPECT_EQ(drawn->getFrame()->getCount(), objects);
    EXPECT_EQ(drawn->width, 1000);
    EXPECT_EQ(drawn->groups.size(), 3u);
}
