// The canvas's imports: an image becomes one textured object on top, audio
// replaces the track, another document is appended and selected; a file
// that cannot be read changes nothing.
#include <QDataStream>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <ctime>
#include <functional>
#include <zlib.h>

#include "CanvasFixture.h"
#include "audio/CAudio.h"
#include "audio/CAudioSample.h"
#include "document/CMemoryBudget.h"
#include "document/CResolution.h"
#include "model/C2DVertex.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "prompt/CPromptService.h"
#include "renderers/CCubicMeshRender.h"
#include "renderers/CImageMeshRender.h"
#include "support/DocumentInvariants.h"
#include "support/ToneFiles.h"
#include "support/ZeroPng.h"

namespace {

// A PNG of nothing but its header: IHDR claiming the given size, no data.
QByteArray pngHeaderOnly(quint32 width, quint32 height)
{
    // The chunk is gathered apart from the file because its checksum covers the type and the data
    // but not the length before them. It holds 17 bytes, 4 of type and 13 of data, and QDataStream
    // writes the numbers big-endian, as PNG wants them.
    QByteArray chunk;
    QDataStream out(&chunk, QIODevice::WriteOnly);
    // writeRawData puts down the bare bytes; streaming the text with << would add a length in
    // front of it.
    out.writeRawData("IHDR", 4);
    out << width << height << quint8(8) << quint8(6) << quint8(0) << quint8(0) << quint8(0);
    QByteArray file("\x89PNG\r\n\x1a\n", 8);
    // Append makes the stream continue after the 8 signature bytes. Opened with WriteOnly it would
    // start at the front and overwrite them.
    QDataStream whole(&file, QIODevice::Append);
    // The length field counts the data alone, so the 4 type bytes come off: 17 - 4 = 13.
    whole << quint32(chunk.size() - 4);
    whole.writeRawData(chunk.constData(), chunk.size());
    whole << quint32(crc32(0, reinterpret_cast<const Bytef*>(chunk.constData()), uInt(chunk.size())));
    return file;
}

// Gives each test a folder of its own and a shown canvas, and turns message boxes into entries of
// a list. A test writes its input into the folder, calls the canvas's import, then compares
// objects, textures, undo steps and messages with what it noted before the call.
class CanvasImports : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        // A failed assertion here leaves SetUp at once, and the test framework then skips the test
        // body, so no test runs without a folder to write to.
        ASSERT_TRUE(dir.isValid());
        showCentredCanvas(area);
        // Answering in place of a message box keeps a test from waiting for a click. Each message
        // is kept as "title: text", which is the form the expectations compare.
        prompts.message = [this](int, const QString& title, const QString& text, int) {
            shown << title + ": " + text;
            return int(QMessageBox::Ok);
        };
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // Saves a picture of one colour. The suffix of the name decides the format, so "red.png" and
    // "green.jpg" go through different decoders. The check is an EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    QString writeImage(const QString& name, int width, int height, const QColor& colour)
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(path(name)));
        return path(name);
    }

    // Writes the bytes as given, whatever the suffix promises, which is how the tests make files
    // that fail to decode. The QFile closes as the function ends, so the content is on disk before
    // the caller uses the path. A name used twice overwrites the earlier file.
    QString writeBytes(const QString& name, const QByteArray& bytes)
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path(name);
    }

    // Adds an object to the cubic tool's kind and allocates one pen per vertex. No two vertices
    // share a pen, so a test can give a texture to a single vertex without touching the others.
    C2DMesh* addPenObject(std::initializer_list<QPointF> points)
    {
        C2DMesh* object = addObject(area->cubicMeshRender, points);
        for (C2DVertex* v : object->vertices)
            v->pen = new CPen();
        return object;
    }

    // The folder and everything in it are removed when the fixture is destroyed, so paths are good
    // for one test only.
    QTemporaryDir dir;
    QStringList shown;
};

} // namespace

TEST_F(CanvasImports, AnImageBecomesOneTexturedObjectOnTopAtThePageOrigin)
{
    C2DMeshRender* pen = area->cubicMeshRender;
    // With one object already in the frame, index 1 for the image proves that it went on top and
    // did not replace or slip below what was there.
    addPenObject({{100, 100}, {900, 600}});
    area->setCurrentMeshRender(pen);
    // The count is taken before the import because the document may hold textures from the start;
    // only the difference matters.
    const size_t textures = drawn()->textures.size();

    ASSERT_TRUE(area->importImageFile(writeImage("red.png", 640, 480, Qt::red)));
    ASSERT_EQ(frame()->getCount(), 2);
    C2DMesh* image = frame()->get(1);
    EXPECT_EQ(image->kind, CImageMeshRender::kind);
    ASSERT_EQ(image->vertices.size(), 4u);
    // The corners run clockwise from the page origin, one page unit per pixel. Index 2 is
    // therefore (width, height), which the window's image test relies on as well.
    const QPointF corners[] = {{0, 0}, {640, 0}, {640, 480}, {0, 480}};
    for (int i = 0; i < 4; ++i) {
        C2DVertex* v = image->vertices[size_t(i)];
        EXPECT_EQ(QPointF(v->x, v->y), corners[i]);
        ASSERT_NE(v->pen, nullptr);
        EXPECT_FLOAT_EQ(v->pen->width, 1.0f);
        EXPECT_FLOAT_EQ(v->pen->alphaV, 1.0f);
        // All four pens must point at the same new texture, the last in the document's list, and
        // carry its name too: pointer and name have to agree.
        EXPECT_EQ(v->pen->texture, drawn()->textures.back());
        EXPECT_EQ(v->pen->textureName, drawn()->textures.back()->name);
    }
    EXPECT_EQ(drawn()->textures.size(), textures + 1);
    EXPECT_TRUE(drawn()->textures.back()->getPreviewRegularColor());
    // The import makes an object of another kind, yet the tool the user was drawing with stays
    // current.
    EXPECT_EQ(area->getCurrentMeshRender(), pen);
    EXPECT_EQ(drawn()->changes.size(), 1);
    expectDocumentInvariants(drawn());

    // 1920 x 1080 in 400 x 300 at scale 0.1875: the page starts at (20, 48.75).
    const QImage shownFrame = frameImage(area);
    // The image covers 640 x 0.1875 = 120 by 90 widget pixels, from (20, 48.75) to (140, 138.75).
    // Point (60, 100) lies inside it, at about (213, 273) on the page.
    const QColor inside = shownFrame.pixelColor(60, 100);
    EXPECT_GT(inside.red(), 200);
    EXPECT_LT(inside.green(), 60);
    // Point (300, 220) is on the page but outside the image. White has high green where red has
    // almost none, so this tells blank page from picture.
    EXPECT_GT(shownFrame.pixelColor(300, 220).green(), 200);

    // The import is one undo step, so a single rollback takes the image away and leaves the pen
    // object.
    ASSERT_TRUE(area->rollbackDrawn());
    EXPECT_EQ(frame()->getCount(), 1);
    expectDocumentInvariants(drawn());
}

TEST_F(CanvasImports, EveryImportedImageGetsATextureOfItsOwn)
{
    // Names around the processor clock are taken: the import must pick a
    // free one rather than replace one of these.
    std::vector<CTexture*> taken;
    const long long now = static_cast<long long>(clock());
    for (long long ticks = now; ticks < now + 20000; ++ticks) {
        // The document's list gets the textures, while the vector keeps a second set of pointers
        // for the comparison after the imports.
        taken.push_back(new CTexture(QString::number(ticks)));
        drawn()->textures.push_back(taken.back());
    }
    // The same file is imported twice on purpose: equal content must still give two textures with
    // different names, so that changing one image cannot change the other.
    const QString image = writeImage("blue.png", 8, 8, Qt::blue);
    ASSERT_TRUE(area->importImageFile(image));
    ASSERT_TRUE(area->importImageFile(image));

    ASSERT_EQ(frame()->getCount(), 2);
    CTexture* first = frame()->get(0)->vertices[0]->pen->texture;
    CTexture* second = frame()->get(1)->vertices[0]->pen->texture;
    EXPECT_NE(first, second);
    EXPECT_NE(first->name, second->name);
    // Only the pointers are compared. A texture replaced under its old name would be missing from
    // the list here, even if the number of textures came out right.
    for (CTexture* texture : taken)
        EXPECT_NE(std::find(drawn()->textures.begin(), drawn()->textures.end(), texture), drawn()->textures.end());
    // Two textures come from the two imports and two more are the document's own, so with the
    // 20,000 taken names the total is 20,004.
    EXPECT_EQ(drawn()->textures.size(), size_t(2 + 2 + taken.size()));
}

TEST_F(CanvasImports, AnImageThatCannotBeUsedAddsNothing)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    // The three files fail at different depths: bytes that are no PNG at all, a valid header for
    // 64 x 64 with no pixels behind it, and a header claiming 100,000 x 100,000, which is ten
    // billion pixels.
    const std::vector<Case> cases = {{"noise.png", QByteArray("certainly not a picture")},
                                     {"truncated.png", pngHeaderOnly(64, 64)},
                                     {"huge.png", pngHeaderOnly(100000, 100000)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        EXPECT_FALSE(area->importImageFile(writeBytes(c.name, c.bytes), &why));
        // A refusal has to come with a reason, since the caller has nothing else to show the user.
        EXPECT_FALSE(why.isEmpty());
        EXPECT_EQ(frame()->getCount(), 0);
        EXPECT_FALSE(area->hasUnsavedChanges());
    }
    // The reason is optional: this call leaves the second argument out.
    EXPECT_FALSE(area->importImageFile(path("missing.png")));
    EXPECT_FALSE(area->hasUnsavedChanges());
}

TEST_F(CanvasImports, AudioThatCannotBeDecodedKeepsTheTrack)
{
    const QString tone = path("tone.wav");
    ASSERT_TRUE(writeToneWav(tone, 48000, 2, 0.5));
    ASSERT_TRUE(area->importAudioFile(tone));
    ASSERT_NE(drawn()->audioSample, nullptr);
    // Keeping the pointer lets the test see that the very same sample object survives, not an
    // equal one loaded again.
    CAudioSample* track = drawn()->audioSample;
    EXPECT_EQ(drawn()->changes.size(), 1);

    // The bytes begin as a WAV file does, so the start of the file alone does not give it away.
    EXPECT_FALSE(area->importAudioFile(writeBytes("noise.wav", "RIFF and nothing else")));
    EXPECT_EQ(drawn()->audioSample, track);
    EXPECT_EQ(track->getFilename(), tone);
    // The count is still the one from the good import: a failed one records no undo step.
    EXPECT_EQ(drawn()->changes.size(), 1);

    // Undo of the import goes back to no audio.
    ASSERT_TRUE(area->rollbackDrawn());
    EXPECT_EQ(drawn()->audioSample, nullptr);
}

TEST_F(CanvasImports, ADocumentIsAppendedSelectedAndLeftInEditMode)
{
    // A document of two strokes, saved by the canvas of another document.
    addPenObject({{10, 10}, {50, 50}, {90, 10}});
    addPenObject({{200, 200}, {300, 300}});
    // save writes to filePath, so the path has to be set first.
    drawn()->filePath = path("two.vel");
    ASSERT_TRUE(drawn()->save());
    // Starting a new document makes sure that the objects found after the import come from the
    // file and not from the strokes drawn above.
    area->newDrawn(CResolution("NewResolution", 1920, 1080, 0), QColor(Qt::white));
    addPenObject({{500, 500}, {600, 600}});
    // The open document's own stroke is recorded before counting, so that undoing the import stops
    // at one object and not at an empty page.
    area->commitDrawn();
    const int before = drawn()->changes.size();

    area->importDrawn(path("two.vel"), false, -1, false, false, true);
    ASSERT_EQ(frame()->getCount(), 3);
    EXPECT_TRUE(area->isInEditMode());
    // Index 0 is the stroke that was there before. It stays unselected, so whatever the user does
    // next moves the imported strokes alone.
    EXPECT_FALSE(area->isThisObjectSelected(frame()->get(0), true));
    EXPECT_TRUE(area->isThisObjectSelected(frame()->get(1), true));
    EXPECT_TRUE(area->isThisObjectSelected(frame()->get(2), true));
    // The selection counts vertices, not objects: 3 from the first imported stroke and 2 from the
    // second.
    EXPECT_EQ(area->selectionStore->getCount(), 5);
    EXPECT_EQ(drawn()->changes.size(), before + 2);
    expectDocumentInvariants(drawn());

    // The first undo gives the state right after the import, the second the
    // state before it.
    ASSERT_TRUE(area->rollbackDrawn());
    EXPECT_EQ(frame()->getCount(), 3);
    ASSERT_TRUE(area->rollbackDrawn());
    EXPECT_EQ(frame()->getCount(), 1);
    expectDocumentInvariants(drawn());
}

TEST_F(CanvasImports, AnUnreadableDocumentSaysSoAndAddsNothing)
{
    // This object is added without commitDrawn and so is not recorded as a change.
    // hasUnsavedChanges at the end can therefore turn true only through the import.
    addPenObject({{10, 10}, {50, 50}});
    const QString broken = writeBytes("broken.vel", QByteArray("VEL22") + QByteArray(40, '\x7f'));
    area->importDrawn(broken, false, -1, false, false, true);
    // An ASSERT, because the next line reads the first entry and the list must not be empty there.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("This is not my day!: There was a problem when Velumina was loading this file."));
    EXPECT_EQ(frame()->getCount(), 1);
    EXPECT_FALSE(area->isInEditMode());
    EXPECT_FALSE(area->hasUnsavedChanges());
    expectDocumentInvariants(drawn());
}

TEST_F(CanvasImports, ADocumentOverTheMemoryLeftSaysWhyAndAddsNothing)
{
    addPenObject({{10, 10}, {50, 50}});
    const QString copy = path("copy.vel");
    // The copy holds the same content as the open document, so importing it would double what is
    // in memory.
    ASSERT_TRUE(drawn()->saveCopy(copy));
    // A budget whose share for content the open document fills.
    CMemoryBudget::TestBytes = CMemoryBudget::DocumentBytes(*drawn()) * 8 / 5;
    area->importDrawn(copy, false, -1, false, false, true);
    // TestBytes is static and would outlive the test, so it goes back to 0 straight after the one
    // call it is meant for, before any assertion can leave the test.
    CMemoryBudget::TestBytes = 0;
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("The document would need about")) << qPrintable(shown[0]);
    EXPECT_TRUE(shown[0].contains("of which the open document already takes")) << qPrintable(shown[0]);
    EXPECT_EQ(frame()->getCount(), 1);
    EXPECT_FALSE(area->hasUnsavedChanges());
    expectDocumentInvariants(drawn());
}

// Cancel, while the file is read or while its content is appended and
// merged, leaves the open document as it was to the byte, with its undo
// steps and title, and the imported file as it was; an import let run
// reports through the whole bar, reading first, and its undo takes it back.
TEST_F(CanvasImports, CancellingADocumentImportLeavesEverythingAsItWas)
{
    // A document large enough to be read in several steps, with a group and
    // a texture of its own.
    for (int i = 0; i < 400; ++i) {
        std::vector<QPointF> points;
        for (int k = 0; k < 12; ++k)
            points.emplace_back(10 * i + k, 5 * k);
        // The object starts with its first and last point. The loop below adds the ten between
        // them, which is why it begins at 1 and stops before the last index.
        C2DMesh* object = addObject(area->cubicMeshRender, {points.front(), points.back()});
        for (size_t k = 1; k + 1 < points.size(); ++k)
            object->addPoint(float(points[k].x()), float(points[k].y()), nullptr, -1);
        // Pens are handed out after all points are added, so each of the 12 vertices gets one.
        // Over 400 objects that makes 4,800 vertices to read back.
        for (C2DVertex* v : object->vertices)
            v->pen = new CPen();
    }
    QImage stamp(8, 8, QImage::Format_ARGB32);
    stamp.fill(Qt::red);
    auto* made = new CTexture("imported stamp");
    made->setImage(stamp);
    // From here on the returned pointer is used, not the one passed in, because the document
    // decides which texture object it keeps under that name.
    CTexture* texture = drawn()->replaceOrAddTexture(made);
    frame()->get(0)->vertices.front()->pen->texture = texture;
    frame()->get(0)->vertices.front()->pen->textureName = texture->name;
    drawn()->createGroup(frame()->get(1), "hair", true);
    drawn()->filePath = path("large.vel");
    ASSERT_TRUE(drawn()->save());
    // The saved bytes are kept to show later that no import, cancelled or complete, writes to the
    // file it reads.
    QFile source(path("large.vel"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray sourceBytes = source.readAll();
    source.close();

    struct Case
    {
        const char* what;
        bool merge;
        // Cancels at the first report for which this holds.
        std::function<bool(int value, int maximum)> cancelAt;
    };
    // The predicates see the reported value and the maximum. With 2000 as maximum, "appending"
    // holds from 1001 on, in the second half of the bar, and "last" at 2000 alone.
    const auto never = [](int, int) { return false; };
    const auto first = [](int, int) { return true; };
    const auto appending = [](int value, int maximum) { return value > maximum / 2; };
    const auto last = [](int value, int maximum) { return value == maximum; };
    const Case cases[] = {
        {"at the first report", false, first},      {"after appending", false, appending},
        {"at the last report", false, last},        {"merging, at the first report", true, first},
        {"merging, after appending", true, appending}, {"merging, at the last step", true, last},
        {"never", false, never},                    {"merging, never", true, never},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case begins with a fresh document holding one object in a group of its own, so
        // nothing from the previous import can carry over.
        area->newDrawn(CResolution("New", 1920, 1080, 0), Qt::white);
        addPenObject({{500, 500}, {600, 600}});
        drawn()->createGroup(frame()->get(0), "eyes", true);
        area->commitDrawn();
        area->clearSelection();
        // Title, undo steps, textures and a saved copy are noted after the set-up is finished and
        // before the import begins. A later change to the set-up belongs above this point.
        const QString title = window->windowTitle();
        const int stepsBefore = drawn()->changes.size();
        const size_t texturesBefore = drawn()->textures.size();
        const QString savedBefore = path("before.vel");
        ASSERT_TRUE(drawn()->saveCopy(savedBefore));

        std::vector<int> values;
        prompts.recordProgress(values, 2000, c.cancelAt);
        area->importDrawn(path("large.vel"), c.merge, 0, false, false, true);
        // The recorder fills the list declared in this pass of the loop, so it must be taken out
        // before that list goes out of scope.
        prompts.progress = nullptr;
        // Cancelling is the user's own choice and brings up no message, and neither does a
        // completed import.
        EXPECT_TRUE(shown.isEmpty()) << qPrintable(shown.join('\n'));
        ASSERT_FALSE(values.empty());
        // The bar may stand still but must not run backwards when reading gives way to appending.
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
        expectDocumentInvariants(drawn());
        QFile after(path("large.vel"));
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        // Comparing inside EXPECT_TRUE keeps a failure from printing the whole file.
        EXPECT_TRUE(after.readAll() == sourceBytes);

        // Picks out the imports that run to the end. "first" holds at 0, while "appending" and
        // "last" hold at 2000; "never" holds at neither and is the only one to enter this branch.
        if (!c.cancelAt(0, 2000) && !c.cancelAt(2000, 2000)) {
            EXPECT_EQ(values.back(), 2000);
            // At least three reports below the middle show that reading is reported in steps and
            // not as one jump.
            EXPECT_GE(std::count_if(values.begin(), values.end(), [](int v) { return v < 1000; }), 3);
            EXPECT_GT(frame()->getCount(), 1);
            EXPECT_TRUE(drawn()->findTexture("imported stamp"));
            // Merging takes an undo point of its own before selecting.
            const int steps = c.merge ? 3 : 2;
            EXPECT_EQ(drawn()->changes.size(), stepsBefore + steps);
            for (int i = 0; i < steps; ++i)
                ASSERT_TRUE(area->rollbackDrawn());
            EXPECT_EQ(frame()->getCount(), 1);
            // After all steps are undone the imported group "hair" has to be gone along with its
            // objects.
            EXPECT_EQ(drawn()->getGroupNames(), QStringList({"eyes"}));
            expectDocumentInvariants(drawn());
            continue;
        }
        EXPECT_EQ(drawn()->changes.size(), stepsBefore);
        EXPECT_EQ(window->windowTitle(), title);
        EXPECT_EQ(drawn()->textures.size(), texturesBefore);
        EXPECT_FALSE(drawn()->findTexture("imported stamp"));
        EXPECT_EQ(drawn()->getGroupNames(), QStringList({"eyes"}));
        // Saves the document once more and holds the result against the copy made before the
        // import, which also catches differences the counts above cannot show.
        expectSavesAsBefore(drawn(), savedBefore, path("after.vel"));
    }
}

TEST_F(CanvasImports, TheImportDialogStartsInTheDocumentFolderAndACancelDoesNothing)
{
    QStringList asked;
    prompts.openFile = [&](const QString& caption, const QString& folder) {
        asked << caption << folder;
        // An empty path is how the chooser says that it was cancelled.
        return QString();
    };
    settings->setLastDocumentFolder(dir.path());
    area->importDrawn();
    // The list is put in parentheses because the macro would otherwise take the comma between the
    // braces as the start of another argument.
    EXPECT_EQ(asked, (QStringList{"Import drawn", dir.path()}));
    EXPECT_FALSE(area->isInEditMode());
    EXPECT_FALSE(area->hasUnsavedChanges());
}

// ---------------------------------------------------------------------------
// The main window's import commands

#include <QMenu>
#include <QSettings>
#include <QStandardPaths>

#include "audio/CAudioSampleViewer.h"
#include "timeline/CTimelinePanel.h"

namespace {

// Runs the same imports from the window's slots, with both dialogs scripted. The file chooser
// returns "answer" and message boxes return "answerButton", so a test sets these before it calls
// run and reads afterwards what was asked and shown.
class WindowImports : public CanvasImports
{
protected:
    void SetUp() override
    {
        CanvasImports::SetUp();
        // A failed assertion in the base SetUp returns from that function only, so this one has to
        // check for itself before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        prompts.openFile = [this](const QString& caption, const QString& folder) {
            asked << caption << folder;
            return answer;
        };
        // Takes the place of the base fixture's handler. Text and icon are added together, so
        // icons[i] belongs to shown[i].
        prompts.message = [this](int icon, const QString& title, const QString& text, int) {
            shown << title + ": " + text;
            icons << icon;
            return answerButton;
        };
    }

    // Looks the slot up by name at run time, so the name must match exactly. Window and test share
    // a thread, which makes the call direct: its effects are there when run returns.
    void run(const char* slot) { QMetaObject::invokeMethod(window.get(), slot); }

    // Reads the value through a QSettings object of its own, apart from the program's settings
    // object. A key that was not stored gives an empty string.
    static QString storedSetting(const char* key)
    {
        QSettings file(CVeluminaSettings::GetApplicationSettingsFileName(), QSettings::IniFormat);
        return file.value(key).toString();
    }

    QString answer;
    int answerButton = QMessageBox::Ok;
    // Each chooser adds two entries, the caption and then the folder it starts in.
    QStringList asked;
    QList<int> icons;
};

} // namespace

TEST_F(WindowImports, ImportImageAsksInTheLastImageFolderAndRemembersTheNewOne)
{
    // On a fresh account the image folder is the program's own: the
    // chooser opens in the user's Documents instead.
    const QString start = settings->getLastImageFolder();
    answer = QString();
    run("onImportImage");
    EXPECT_EQ(asked, (QStringList{"Import image", QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)}));
    EXPECT_EQ(frame()->getCount(), 0);
    // A cancelled chooser must not change the remembered folder.
    EXPECT_EQ(settings->getLastImageFolder(), start);

    answer = writeImage("green.jpg", 32, 16, Qt::green);
    run("onImportImage");
    ASSERT_EQ(frame()->getCount(), 1);
    // Vertex 2 is the corner at (width, height), so its x is the picture's width.
    EXPECT_EQ(frame()->get(0)->vertices[2]->x, 32.0f);
    EXPECT_EQ(settings->getLastImageFolder(), dir.path());
    EXPECT_EQ(storedSetting("lastImageFolder"), dir.path());
    EXPECT_TRUE(shown.isEmpty());
    // Emptied so that the next comparison sees the third chooser alone.
    asked.clear();
    answer = QString();
    run("onImportImage");
    EXPECT_EQ(asked, (QStringList{"Import image", dir.path()}));

    answer = writeBytes("broken.png", "not a picture");
    run("onImportImage");
    EXPECT_EQ(frame()->getCount(), 1);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("Import image: Velumina could not import broken.png."));
    EXPECT_EQ(icons[0], int(QMessageBox::Warning));
}

TEST_F(WindowImports, AnImageOverTheMemoryBudgetIsRefusedFromItsHeader)
{
    // 260 KB of file that decodes to 256 MB and takes some 1.8 GB once a
    // texture; the budget holds 1 GB.
    answer = writeBytes("large.png", zeroPng(8192, 8192));
    const size_t textures = drawn()->textures.size();
    CMemoryBudget::TestBytes = qint64(1) << 30;
    run("onImportImage");
    CMemoryBudget::TestBytes = 0;
    EXPECT_EQ(frame()->getCount(), 0);
    EXPECT_EQ(drawn()->textures.size(), textures);
    EXPECT_FALSE(area->hasUnsavedChanges());
    ASSERT_EQ(shown.size(), 1);
    // 1,792 MB is seven times the 256 MB of decoded pixels, or 28 bytes for each of the 8192 x
    // 8192 pixels. At that rate the 512 x 512 picture below needs 7 MB.
    EXPECT_TRUE(shown[0].contains("The image (8192 x 8192 pixels) would need about 1,792 MB of memory; this "
                                  "computer's memory holds 1,024 MB for one document"))
        << qPrintable(shown[0]);

    // A picture that fits goes in under the same budget.
    answer = writeBytes("small.png", zeroPng(512, 512));
    CMemoryBudget::TestBytes = qint64(1) << 30;
    run("onImportImage");
    CMemoryBudget::TestBytes = 0;
    EXPECT_EQ(frame()->getCount(), 1);
    // The one message is still the refusal above; the picture that fits adds none.
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(WindowImports, ImportAudioAsksInTheChosenFolderAndKeepsTheTrackOnFailure)
{
    CTimelinePanel* timeline = window->getTimelinePanel();
    ASSERT_NE(timeline, nullptr);
    // The audio row's import and clear entries are the window's commands.
    const QList<QAction*> rowItems = timeline->getViewer()->getContextMenu()->actions();
    EXPECT_TRUE(rowItems.at(0)->isEnabled());
    EXPECT_TRUE(rowItems.at(1)->isEnabled());

    // No audio file was chosen yet: the chooser starts in the Music folder,
    // or in Documents where there is none.
    const QString start = CPromptService::userFolder(settings->getExistingAudioFolder());
    answer = path("tone.wav");
    ASSERT_TRUE(writeToneWav(answer, 48000, 1, 0.3));
    run("onImportAudioFile");
    EXPECT_EQ(asked, (QStringList{"Import Audio File", start}));
    ASSERT_NE(drawn()->audioSample, nullptr);
    // The timeline must show the document's own sample, not the one it had before.
    EXPECT_EQ(timeline->getViewer()->getSample(), drawn()->audioSample);
    EXPECT_EQ(storedSetting("lastAudioFolder"), dir.path());

    CAudioSample* track = drawn()->audioSample;
    answer = writeBytes("broken.flac", "fLaC but nothing more");
    run("onImportAudioFile");
    EXPECT_EQ(drawn()->audioSample, track);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("Import Audio File: Velumina could not decode broken.flac."));
    // One step for the good import and none for the failed one.
    EXPECT_EQ(drawn()->changes.size(), 1);
}

TEST_F(WindowImports, ClearingTheAudioAsksOnlyWhenThereIsSome)
{
    run("onUnloadAudioFile");
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(area->hasUnsavedChanges());

    const QString tone = path("tone.wav");
    ASSERT_TRUE(writeToneWav(tone, 48000, 1, 0.3));
    // Loading the track directly, not through the import command, records no change. The checks
    // for unsaved changes below thus speak for the clear command alone.
    ASSERT_TRUE(CAudio::LoadNewAudioFile(tone));
    answerButton = QMessageBox::No;
    run("onUnloadAudioFile");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], "Confirm: Are you sure you really want to clear current audio sample");
    EXPECT_EQ(icons[0], int(QMessageBox::Question));
    EXPECT_NE(drawn()->audioSample, nullptr);
    EXPECT_FALSE(area->hasUnsavedChanges());

    answerButton = QMessageBox::Yes;
    run("onUnloadAudioFile");
    EXPECT_EQ(drawn()->audioSample, nullptr);
    // The viewer has to let go of the sample together with the document.
    EXPECT_EQ(window->getTimelinePanel()->getViewer()->getSample(), nullptr);
    EXPECT_EQ(drawn()->changes.size(), 1);
    // Undo brings the track back.
    ASSERT_TRUE(area->rollbackDrawn());
    ASSERT_NE(drawn()->audioSample, nullptr);
    EXPECT_EQ(drawn()->audioSample->getFilename(), tone);
}

TEST_F(WindowImports, ImportDrawnGoesThroughTheCanvasDialog)
{
    answer = QString();
    run("onImport");
    // Two entries mean that the chooser opened exactly once.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], "Import drawn");
}
