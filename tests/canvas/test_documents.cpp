// Document commands of the canvas: new, open, save, save as and undo, with
// their dialogs answered by the tests' prompt service.
#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>

#include "CanvasFixture.h"
#include "audio/CAudio.h"
#include "audio/CAudioSample.h"
#include "audio/CMissingAudioDialog.h"
#include "document/CLastSavedProjects.h"
#include "document/CResolution.h"
#include "model/CPen.h"
#include "prompt/CImportProgress.h"
#include "renderers/CCubicMeshRender.h"
#include "test_input_tools.h"
#include "timeline/CTimelinePanel.h"

namespace {

// Runs the canvas's document commands against a temporary folder with dialogs answered by script.
// The prompt hooks log captions and messages and take file names and button answers from queues,
// so a test fills the queues, runs a command and then compares the logs, the files on disk, the
// document's bytes and its undo state. Queues are consumed front first and must be filled before
// the command that reads them. One test uses the plain canvas fixture instead and closes real file
// dialogs from a timer.
struct Message
{
    int icon;
    QString title;
    QString text;
};

class DocumentCommands : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        // Logs the caption before answering, so a cancelled dialog is recorded too. The same holds
        // for the save hook.
        prompts.openFile = [this](const QString& caption, const QString&) {
            dialogs << caption;
            return takeName(openNames);
        };
        prompts.saveFile = [this](const QString& caption, const QString&) {
            dialogs << caption;
            return takeName(saveNames);
        };
        prompts.message = [this](int icon, const QString& title, const QString& text, int buttons) {
            messages.push_back({icon, title, text});
            // Scripted answers come first. With the queue empty, Ok is chosen if the box offers it
            // and Yes otherwise, so a plain notice needs no entry.
            if (!answers.empty()) {
                const int answer = answers.front();
                answers.pop_front();
                return answer;
            }
            return int(buttons & QMessageBox::Ok ? QMessageBox::Ok : QMessageBox::Yes);
        };
    }

    static QString takeName(std::deque<QString>& names)
    {
        // An empty queue gives a null name, which the commands take as a cancelled dialog.
        if (names.empty())
            return QString();
        // Copied before pop_front(), which destroys the element that front() refers to.
        const QString name = names.front();
        names.pop_front();
        return name;
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    C2DMesh* addPenObject(std::initializer_list<QPointF> points)
    {
        C2DMesh* object = addObject(area->cubicMeshRender, points);
        for (C2DVertex* v : object->vertices)
            v->pen = new CPen();
        return object;
    }

    QByteArray documentBytes() const
    {
        // Serialises the document into memory, so two states can be compared whole. The write is
        // checked with EXPECT because ASSERT cannot be used in a function that returns a value.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(drawn()->writeBinary(buffer));
        return buffer.data();
    }

    QStringList titles() const
    {
        QStringList out;
        for (const Message& m : messages)
            out << m.title;
        return out;
    }

    void press(QPoint p)
    {
        // The last argument is the set of buttons held after the event: left for the press, none
        // for the release.
        sendMouse(area, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        sendMouse(area, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }
    void moveTo(QPoint p) { sendMouse(area, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }

    QTemporaryDir dir;
    std::deque<QString> openNames;
    std::deque<QString> saveNames;
    std::deque<int> answers;
    QStringList dialogs;
    std::vector<Message> messages;
};

TEST_F(DocumentCommands, DrawSaveReopenGivesTheSameDocument)
{
    // Three clicks of the pen tool and an Escape draw a two-segment stroke.
    area->currentMeshRender = area->cubicMeshRender;
    area->setMouseTracking(true);
    // One vertex follows the pointer while drawing. Each move takes it to the next place and the
    // press fixes it there; Escape drops the one still following, which leaves three vertices.
    press({100, 100});
    moveTo({200, 150});
    press({200, 150});
    moveTo({260, 90});
    press({260, 90});
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    area->dokeyDown(&escape);
    addPenObject({QPointF(10, 10), QPointF(40, 10), QPointF(25, 40)})->isClosed = true;
    ASSERT_EQ(frame()->getCount(), 2);
    ASSERT_EQ(frame()->get(0)->getCount(), 3);
    ASSERT_TRUE(area->hasUnsavedChanges());

    saveNames = {path("drawing")};
    ASSERT_TRUE(area->saveDrawn());
    const QString saved = path("drawing.vel");
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_EQ(drawn()->filePath, saved);
    EXPECT_FALSE(area->hasUnsavedChanges());
    EXPECT_EQ(area->lastSavedProjects->getLastProjectsPath().front(), saved);
    EXPECT_EQ(settings->getLastDocumentFolder(), dir.path());
    const QByteArray before = documentBytes();

    // Clears the canvas in between, so equal bytes afterwards can come only from the file.
    area->newDrawn(CResolution("NewResolution", 800, 600, 0), QColor(Qt::white));
    EXPECT_EQ(frame()->getCount(), 0);
    EXPECT_TRUE(drawn()->filePath.isNull());

    area->loadDrawn(saved);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(documentBytes(), before);
    EXPECT_EQ(frame()->getCount(), 2);
    EXPECT_FALSE(area->hasUnsavedChanges());
    EXPECT_EQ(window->getStatusMessage(), "Done :)");
}

TEST_F(DocumentCommands, SavingANewDocumentOverAnExistingFileAsksAndNoKeepsItUnnamed)
{
    QFile existing(path("taken.vel"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();

    saveNames = {path("taken"), path("taken")};
    answers = {QMessageBox::No, QMessageBox::Yes};
    EXPECT_FALSE(area->saveDrawn());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Confirm");
    EXPECT_EQ(messages[0].text, "The file " + path("taken.vel") + " already exists. Do you want to override it?");
    EXPECT_TRUE(drawn()->filePath.isNull());
    // Still the 3 bytes of "old": answering No must leave the file on disk untouched.
    EXPECT_EQ(existing.size(), 3);

    // The next save asks for a name again; Yes overwrites.
    EXPECT_TRUE(area->saveDrawn());
    EXPECT_EQ(dialogs, (QStringList{"Save drawn", "Save drawn"}));
    EXPECT_EQ(drawn()->filePath, path("taken.vel"));
    EXPECT_GT(QFileInfo(path("taken.vel")).size(), 3);
}

TEST_F(DocumentCommands, TheExtensionIsAddedUnlessPresentInAnyCase)
{
    saveNames = {path("UPPER.VEL")};
    EXPECT_TRUE(area->saveDrawn());
    EXPECT_EQ(drawn()->filePath, path("UPPER.VEL"));
    EXPECT_TRUE(QFile::exists(path("UPPER.VEL")));
    EXPECT_FALSE(QFile::exists(path("UPPER.VEL.vel")));

    saveNames = {path("other")};
    EXPECT_TRUE(area->saveAsDrawn());
    EXPECT_EQ(drawn()->filePath, path("other.vel"));
    // Newest first. Only the first two entries are compared, since the list may hold more.
    EXPECT_EQ(area->lastSavedProjects->getLastProjectsPath().mid(0, 2),
              (QStringList{path("other.vel"), path("UPPER.VEL")}));
}

TEST_F(DocumentCommands, CancelledOrBlankNamesSaveNothing)
{
    // An undo point is what makes the document count as changed.
    area->commitDrawn();
    saveNames = {QString(), "   "};
    EXPECT_FALSE(area->saveDrawn());
    EXPECT_FALSE(area->saveAsDrawn());
    EXPECT_TRUE(drawn()->filePath.isNull());
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(area->hasUnsavedChanges());
}

TEST_F(DocumentCommands, SaveAsAnswerNoKeepsTheOldPath)
{
    saveNames = {path("first"), path("first")};
    ASSERT_TRUE(area->saveDrawn());
    answers = {QMessageBox::No};
    EXPECT_FALSE(area->saveAsDrawn());
    EXPECT_EQ(titles(), QStringList{"Confirm"});
    EXPECT_EQ(drawn()->filePath, path("first.vel"));
}

// With no folder of the user's remembered (the program's own folder in
// Documents not made yet), the first Save and Save As of a new document show
// the user's Documents folder, not wherever the program was started.
TEST_F(CanvasFixture, TheFirstSaveDialogsOpenInTheDocumentsFolder)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The remembered folder does not exist, which is the condition for falling back to Documents.
    settings->setLastDocumentFolder(documents + "/NotMadeYet");
    for (bool (CRenderArea::*save)() : {&CRenderArea::saveDrawn, &CRenderArea::saveAsDrawn}) {
        QString shown;
        QTimer watcher;
        // A modal dialog runs its own event loop inside the save call, so the timer still fires
        // there. It polls until a file dialog is the active modal widget, notes its folder and
        // rejects it, which lets the save return false. Without the reject the call would never
        // come back.
        QObject::connect(&watcher, &QTimer::timeout, [&shown] {
            if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                shown = chooser->directory().absolutePath();
                chooser->reject();
            }
        });
        watcher.start(20);
        EXPECT_FALSE((area->*save)());
        EXPECT_EQ(shown, documents);
        EXPECT_NE(shown, QDir::currentPath());
    }
}

TEST_F(DocumentCommands, AFailedSaveSaysSoAndKeepsTheChanges)
{
    area->commitDrawn();
    // The parent folders do not exist, so opening the file for writing fails.
    const QString unwritable = path("missing/folder/drawing.vel");
    saveNames = {unwritable};
    EXPECT_FALSE(area->saveDrawn());
    ASSERT_EQ(titles(), QStringList{"Nooooo!"});
    EXPECT_EQ(messages[0].icon, int(QMessageBox::Critical));
    EXPECT_TRUE(area->hasUnsavedChanges());
    EXPECT_EQ(drawn()->filePath, unwritable);
    // A plain save records the chosen name before writing.
    EXPECT_EQ(area->lastSavedProjects->getLastProjectsPath().front(), unwritable);

    // Save As records nothing when the write fails.
    saveNames = {path("missing/other")};
    // The failed Save As leaves the earlier name at the front of the recent list, unlike the plain
    // save above.
    EXPECT_FALSE(area->saveAsDrawn());
    EXPECT_EQ(titles(), (QStringList{"Nooooo!", "Nooooo!"}));
    EXPECT_EQ(area->lastSavedProjects->getLastProjectsPath().front(), unwritable);
    EXPECT_TRUE(area->hasUnsavedChanges());
}

TEST_F(DocumentCommands, AFailedOpenKeepsTheDocumentAndSaysWhy)
{
    saveNames = {path("current")};
    addPenObject({QPointF(1, 2), QPointF(3, 4)});
    ASSERT_TRUE(area->saveDrawn());
    area->commitDrawn();
    // Changed in memory after the save, so the bytes differ from the file. A failed open that
    // quietly reloaded the document from disk would be noticed.
    frame()->get(0)->vertices[0]->x = 7;
    const QByteArray before = documentBytes();

    QImage(4, 4, QImage::Format_ARGB32).save(path("picture.png"));
    QFile corrupt(path("corrupt.vel"));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write("VEL22\x01\x02garbage");
    corrupt.close();

    // Three ways to fail: another file format, a damaged document and a file that is not there.
    for (const QString& name : {path("picture.png"), path("corrupt.vel"), path("absent.vel")}) {
        messages.clear();
        openNames = {name};
        area->loadDrawn();
        ASSERT_EQ(titles(), QStringList{"This is not my day!"}) << qPrintable(name);
        EXPECT_EQ(messages[0].icon, int(QMessageBox::Warning));
        EXPECT_TRUE(messages[0].text.startsWith("There was a problem when Velumina was loading this file."));
        // Longer than the general sentence alone, so a reason must follow it.
        EXPECT_GT(messages[0].text.size(), QString("There was a problem when Velumina was loading this file. It could "
                                                   "be permission issues or this file was created with some new "
                                                   "Velumina version")
                                               .size());
        EXPECT_EQ(window->getStatusMessage(), "Error while openning");
        EXPECT_EQ(documentBytes(), before);
        EXPECT_EQ(drawn()->filePath, path("current.vel"));
        EXPECT_EQ(drawn()->changes.size(), 1);
    }
}

// Open reports its progress as it reads; a cancel at any report while the
// file is read, the last of them included, leaves the open document as it
// was, with no message. The full bar comes once the document is open, and
// a cancel then has nothing left to stop.
TEST_F(DocumentCommands, ACancelledOpenKeepsTheDocumentWithoutAMessage)
{
    saveNames = {path("other")};
    addPenObject({QPointF(1, 2), QPointF(3, 4), QPointF(5, 9)});
    ASSERT_TRUE(area->saveDrawn());
    area->newDrawn(CResolution("NewResolution", 800, 600, 0), QColor(Qt::white));
    saveNames = {path("current")};
    addPenObject({QPointF(10, 20), QPointF(30, 40)});
    ASSERT_TRUE(area->saveDrawn());
    const QByteArray before = documentBytes();

    std::vector<int> reports;
    // A callback that returns true cancels. The first run never does; it counts the reports of a
    // complete open, and the loop then repeats the open once for each position and cancels there.
    prompts.recordProgress(reports, CImportProgress::FullBar, [](int, int) { return false; });
    area->loadDrawn(path("other.vel"));
    ASSERT_GE(reports.size(), 2u);
    ASSERT_EQ(reports.back(), CImportProgress::FullBar);
    ASSERT_EQ(frame()->getCount(), 1);
    ASSERT_EQ(frame()->get(0)->getCount(), 3);
    // Kept apart because later runs record into the same vector.
    const size_t count = reports.size();
    for (size_t cancelAt = 0; cancelAt < count; ++cancelAt) {
        area->loadDrawn(path("current.vel"));
        ASSERT_EQ(documentBytes(), before);
        messages.clear();
        size_t seen = 0;
        // The counter grows with each report, so the comparison is true exactly once, at the
        // chosen position.
        prompts.recordProgress(reports, CImportProgress::FullBar,
                               [&seen, cancelAt](int, int) { return seen++ == cancelAt; });
        area->loadDrawn(path("other.vel"));
        EXPECT_TRUE(messages.empty()) << cancelAt;
        // The last report is the full bar, given when the document is already open, so that one
        // cancel has no effect.
        const bool opened = cancelAt == count - 1;
        EXPECT_EQ(documentBytes() == before, !opened) << cancelAt;
        EXPECT_EQ(drawn()->filePath, path(opened ? "other.vel" : "current.vel")) << cancelAt;
        // Puts back the callback that never cancels, or the reload of current.vel in the next
        // round could be stopped.
        prompts.recordProgress(reports, CImportProgress::FullBar, [](int, int) { return false; });
    }
}

TEST_F(DocumentCommands, OpeningInEditModeLeavesItWithThePenToolCurrent)
{
    saveNames = {path("plain")};
    ASSERT_TRUE(area->saveDrawn());
    // The eraser is chosen first, so finding the pen current afterwards shows that the open set
    // it.
    area->currentMeshRender = area->eraserMeshRender;
    area->swapEditMode();
    area->loadDrawn(path("plain.vel"));
    EXPECT_FALSE(area->editMode);
    EXPECT_EQ(area->currentMeshRender, area->meshRenders.front());
}

TEST_F(DocumentCommands, ACancelledOpenDialogOnlyCancelsTheTool)
{
    addPenObject({QPointF(1, 2)});
    area->currentMeshRender = area->cubicMeshRender;
    area->cubicMeshRender->setStage(1);
    // No open name is queued, so the dialog is cancelled. The tool still falls from stage 1 to 0,
    // and the drawing stays.
    area->loadDrawn();
    EXPECT_EQ(dialogs, QStringList{"Open drawn"});
    EXPECT_EQ(area->cubicMeshRender->getStage(), 0);
    EXPECT_EQ(frame()->getCount(), 1);
    EXPECT_TRUE(messages.empty());
}

struct OpenQuestionCase
{
    int answer;          // to "save before opening?"
    QString saveName;    // empty: the save dialog is cancelled
    bool opens;          // the open dialog comes
    bool stillChanged;   // the drawing keeps unsaved changes
};

// Adding WithParamInterface to the existing fixture lets the parameterized test keep its hooks and
// queues.
class ControlOWithUnsavedChanges : public DocumentCommands, public ::testing::WithParamInterface<OpenQuestionCase>
{
};

TEST_P(ControlOWithUnsavedChanges, NeverLosesTheDrawing)
{
    const OpenQuestionCase& c = GetParam();
    area->commitDrawn();
    answers = {c.answer};
    // An empty queue, not an empty name, stands for the cancelled save dialog.
    if (!c.saveName.isEmpty())
        saveNames = {path(c.saveName)};
    window->isCtrlDown = true;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_O, Qt::ControlModifier);
    area->dokeyDown(&key);

    // The number of messages is left open, because a failed save adds one of its own after the
    // question.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].title, "Confirm");
    EXPECT_EQ(messages[0].icon, int(QMessageBox::Question));
    EXPECT_EQ(dialogs.contains("Open drawn"), c.opens);
    EXPECT_EQ(area->hasUnsavedChanges(), c.stillChanged);
}

// Yes with a cancelled save stops before the open dialog. Yes with a good name saves, so nothing
// is unsaved when the dialog comes. Yes with a folder that does not exist fails to save and stops
// as well. No goes straight to the open dialog, which is cancelled for lack of a queued name, so
// the changes remain.
INSTANTIATE_TEST_SUITE_P(Answers, ControlOWithUnsavedChanges,
                         ::testing::Values(OpenQuestionCase{QMessageBox::Yes, "", false, true},
                                           OpenQuestionCase{QMessageBox::Yes, "saved", true, false},
                                           OpenQuestionCase{QMessageBox::Yes, "missing/x", false, true},
                                           OpenQuestionCase{QMessageBox::No, "", true, true}));

TEST_F(DocumentCommands, ControlOWithoutChangesOpensAtOnce)
{
    window->isCtrlDown = true;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_O, Qt::ControlModifier);
    area->dokeyDown(&key);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(dialogs, QStringList{"Open drawn"});
}

TEST_F(DocumentCommands, UndoReportsWhetherASnapshotWasRestored)
{
    area->currentMeshRender = area->cubicMeshRender;
    area->cubicMeshRender->setStage(1);
    // There is no undo point yet, so nothing is restored and the result is false.
    EXPECT_FALSE(area->rollbackDrawn());
    // The stroke in progress is cancelled all the same.
    EXPECT_EQ(area->cubicMeshRender->getStage(), 0);

    addPenObject({QPointF(1, 2)});
    area->commitDrawn();
    // Changed after the snapshot, which holds x = 1; the undo has to bring that value back. It
    // also uses up the one undo point, so no unsaved changes are left.
    frame()->get(0)->vertices[0]->x = 50;
    EXPECT_TRUE(area->rollbackDrawn());
    EXPECT_FLOAT_EQ(frame()->get(0)->vertices[0]->x, 1);
    EXPECT_FALSE(area->hasUnsavedChanges());
    EXPECT_EQ(area->getMeshForcedRenderingIndex(), 0);
}

TEST_F(DocumentCommands, UndoDuringAStrokeResumesDrawingTheRestoredObject)
{
    area->currentMeshRender = area->cubicMeshRender;
    area->setMouseTracking(true);
    // Two presses fix two vertices, and the last move leaves a third following the pointer at
    // (260, 90). The stroke is still at stage 1 when the undo comes.
    press({100, 100});
    moveTo({200, 150});
    press({200, 150});
    moveTo({260, 90});
    ASSERT_EQ(area->cubicMeshRender->getStage(), 1);
    ASSERT_TRUE(area->hasUnsavedChanges());

    // The undo is expected to clear this flag itself, as checked below; no key release is sent.
    window->isCtrlDown = true;
    EXPECT_TRUE(area->rollbackDrawn());
    // The restored frame holds the stroke (and the handle of its following
    // vertex); drawing goes on with the stroke.
    C2DMesh* restored = frame()->getLastValidMesh();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->kind, int(C2DMeshRender::KindPen));
    EXPECT_EQ(area->currentMeshRender, area->cubicMeshRender);
    EXPECT_EQ(area->cubicMeshRender->getStage(), 1);
    EXPECT_EQ(area->cubicMeshRender->currentMesh, restored);
    EXPECT_FALSE(window->isCtrlDown);
    // The vertex that follows the pointer is where the pointer is.
    const C2DVertex* following = restored->vertices.back();
    // These are the coordinates of the last move, made after the second press. The undo has to
    // bring the follower to the pointer.
    EXPECT_FLOAT_EQ(following->x, 260);
    EXPECT_FLOAT_EQ(following->y, 90);
    EXPECT_FALSE(restored->vertices[restored->vertices.size() - 2]->isControlPointsEditables);
}

TEST_F(DocumentCommands, NewDocumentResetsThePageEffectsAndSelection)
{
    addPenObject({QPointF(1, 2)});
    area->addMeshToSelection(frame()->get(0), false, false, false);
    // Gives the old document an effect, a selection and an undo point, so each reset below has
    // something to clear.
    drawn()->postEffects.setIsGlare(true);
    area->commitDrawn();
    area->newDrawn(CResolution("NewResolution", 640, 480, 0), QColor(Qt::black));
    EXPECT_EQ(drawn()->width, 640);
    EXPECT_EQ(drawn()->height, 480);
    EXPECT_EQ(drawn()->backgroundColor, QColor(Qt::black));
    EXPECT_FALSE(drawn()->postEffects.getIsGlare());
    EXPECT_EQ(area->selectionStore->getCount(), 0);
    EXPECT_EQ(frame()->getCount(), 0);
    EXPECT_FALSE(area->hasUnsavedChanges());
}

// A short silent mono 16-bit WAV file.
bool writeWav(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // 800 samples at 8000 per second last 0.1 seconds, long enough for the start position of 0.05
    // used below.
    const quint32 rate = 8000;
    const quint32 samples = 800;
    QDataStream s(&file);
    // WAV numbers are little-endian, while QDataStream writes big-endian by default. The tags go
    // through writeRawData() because the stream operator would put a length in front of them.
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("RIFF", 4);
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of format chunk, 8 of data
    // header and 1600 of samples, so 1636.
    s << quint32(36 + samples * 2);
    s.writeRawData("WAVEfmt ", 8);
    // In order: chunk size, PCM, one channel, sample rate, 16000 bytes per second, 2 bytes per
    // frame, 16 bits per sample.
    s << quint32(16) << quint16(1) << quint16(1) << rate << quint32(rate * 2) << quint16(2) << quint16(16);
    s.writeRawData("data", 4);
    s << quint32(samples * 2);
    for (quint32 i = 0; i < samples; ++i)
        s << qint16(0);
    return s.status() == QDataStream::Ok;
}

TEST_F(DocumentCommands, MovedAudioBesideTheDocumentIsOfferedAndLoadedAtItsStart)
{
    QTemporaryDir audioDir;
    const QString original = audioDir.filePath("sound.wav");
    ASSERT_TRUE(writeWav(original));
    ASSERT_TRUE(CAudio::LoadNewAudioFile(original));
    saveNames = {path("song")};
    ASSERT_TRUE(area->saveDrawn());

    // The audio moves next to the document.
    ASSERT_TRUE(QFile::copy(original, path("sound.wav")));
    ASSERT_TRUE(QFile::remove(original));
    area->newDrawn(CResolution("NewResolution", 100, 100, 0), QColor(Qt::white));

    QString offered;
    prompts.exec = [&](QDialog* dialog) {
        auto* missing = qobject_cast<CMissingAudioDialog*>(dialog);
        EXPECT_NE(missing, nullptr);
        auto* accept = dialog->findChild<QPushButton*>("acceptCandidateButton");
        EXPECT_NE(accept, nullptr);
        // A lambda that returns a value cannot use ASSERT, so it gives up by hand before using a
        // null pointer.
        if (!missing || !accept)
            return int(QDialog::Rejected);
        offered = dialog->findChild<QLabel*>("messageLabel")->text();
        // The start position the document read with the audio's name.
        drawn()->sampleStartPositionDuringFileError = 0.05f;
        accept->click();
        // click() runs the button's handlers before it returns, so the dialog already has its
        // result.
        return dialog->result();
    };
    area->loadDrawn(path("song.vel"));
    EXPECT_TRUE(offered.contains(path("sound.wav").toHtmlEscaped()));
    ASSERT_NE(drawn()->audioSample, nullptr);
    EXPECT_EQ(drawn()->audioSample->getFilename(), path("sound.wav"));
    EXPECT_NEAR(drawn()->audioSample->getCurrentPositionInSeconds(), 0.05, 0.01);
    // The import is an undo step of its own.
    EXPECT_EQ(drawn()->changes.size(), 1);
}

TEST_F(DocumentCommands, AudioThatExistsButCannotBeDecodedIsReported)
{
    const QString noise = path("noise.wav");
    ASSERT_TRUE(writeWav(noise));
    ASSERT_TRUE(CAudio::LoadNewAudioFile(noise));
    saveNames = {path("song")};
    ASSERT_TRUE(area->saveDrawn());
    // Opening for writing truncates the file, so it still exists but no longer holds audio. That
    // leads to an error message and not to the dialog for missing files.
    QFile broken(noise);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not audio");
    broken.close();

    bool dialogRan = false;
    prompts.exec = [&](QDialog*) {
        dialogRan = true;
        return int(QDialog::Rejected);
    };
    area->loadDrawn(path("song.vel"));
    EXPECT_FALSE(dialogRan);
    ASSERT_EQ(titles(), QStringList{"Audio error while loading"});
    EXPECT_EQ(messages[0].icon, int(QMessageBox::Critical));
    EXPECT_EQ(drawn()->audioSample, nullptr);
    // The failed audio adds no undo point, so the opened document counts as unchanged.
    EXPECT_FALSE(area->hasUnsavedChanges());
}

} // namespace
