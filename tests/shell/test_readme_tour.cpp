// The README's "A first tour", followed step by step on the main window as
// the program starts it, with the keys and pointer actions the README names;
// the document is checked after every step, so that the tour and the
// program cannot drift apart.
#include "ShellFixture.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "export/CAnimationExportDialog.h"
#include "export/CDrawnExporterDialog.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "renderers/C2DMeshRender.h"
#include "renderers/CShapeThumbWidgetItem.h"
#include "selection/CBonesMeshRender.h"
#include "selection/CNewSkeletonDialog.h"
#include "selection/CSelectionMeshRender.h"
#include "support/DocumentInvariants.h"
#include "support/FfmpegTools.h"
#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"

namespace {

class ReadmeTour : public ProgramWindowTest
{
protected:
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ruler = window->getTimelinePanel()->getTimeline();
        ASSERT_TRUE(canvas->getDrawn());
        ASSERT_TRUE(ruler);
        ASSERT_TRUE(out.isValid());
        // The tour meets no message box; one that comes is a failed step,
        // and is answered so that the tour goes on.
        prompts.message = [](int, const QString& title, const QString& text, int) {
            ADD_FAILURE() << title.toStdString() << ": " << text.toStdString();
            return int(QMessageBox::Ok);
        };
    }

    void TearDown() override
    {
        answerer.stop();
        ProgramWindowTest::TearDown();
    }

    CDrawn* drawn() const { return canvas->getDrawn(); }
    CFrame* frame() const { return canvas->getKeyFrame(); }
    std::vector<C2DMesh*> objects() const { return frame() ? frame()->meshes : std::vector<C2DMesh*>(); }
    std::vector<C2DVertex*> selection() const { return canvas->selectionStore->vertices; }

    void holdKey(Qt::Key k) { QTest::keyPress(handle(), k); }
    void releaseKey(Qt::Key k) { QTest::keyRelease(handle(), k); }
    // Answers the next modal dialog of type T that the program opens, as
    // a user does, with `answer`; a dialog that stays open after it, or
    // that never came, fails the step.
    template <class T> void whenShown(std::function<void(T*)> answer)
    {
        answered = false;
        answerer.disconnect();
        answerer.setInterval(50);
        QObject::connect(&answerer, &QTimer::timeout, [this, answer] {
            if (T* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
                answerer.stop();
                answered = true;
                QPointer<T> shown(dialog);
                answer(dialog);
                // An answer that failed half-way must not leave the tour
                // waiting on the dialog.
                if (shown && shown->isVisible()) {
                    ADD_FAILURE() << "the answer left " << shown->windowTitle().toStdString() << " open";
                    shown->reject();
                }
            }
        });
        answerer.start();
    }
    void expectAnswered(const char* what)
    {
        EXPECT_TRUE(answered) << what << " did not open";
        answerer.stop();
        if (QWidget* left = QApplication::activeModalWidget()) {
            ADD_FAILURE() << what << ": a dialog stayed open: " << left->windowTitle().toStdString();
            left->close();
        }
        // A window manager gives the focus back to the window the dialog
        // was over; the virtual display has none.
        QCoreApplication::processEvents();
        if (!window->isActiveWindow()) {
            window->activateWindow();
            QApplication::setActiveWindow(window.get());
            EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        }
    }

    // The first object of the frame drawn by the renderer of `kind`.
    C2DMesh* objectOfKind(int kind) const
    {
        for (C2DMesh* o : objects())
            if (o->kind == kind)
                return o;
        return nullptr;
    }

    bool isWhollySelected(const C2DMesh* object) const
    {
        const std::vector<C2DVertex*> s = selection();
        return std::all_of(object->vertices.begin(), object->vertices.end(),
                           [&](C2DVertex* v) { return std::find(s.begin(), s.end(), v) != s.end(); });
    }

    // The centre of frame f's cell on the ruler, in ruler coordinates.
    QPoint frameOnRuler(long long f) const
    {
        const double left = ruler->convertFrameIndexToPixel(f);
        const double right = ruler->convertFrameIndexToPixel(f + 1);
        return QPoint(int((left + right) / 2), ruler->height() * 3 / 4);
    }

    // Selects what a line edit holds and types `text` over it.
    static void typeInto(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        EXPECT_EQ(edit->text(), text);
    }

    QString toolKeys() const
    {
        C2DMeshRender* tool = canvas->getCurrentMeshRender();
        return tool ? tool->getShortCutKeySequence() : QString();
    }

    CTimelineWidget* ruler = nullptr;
    QTemporaryDir out;
    QTimer answerer;
    bool answered = false;
};

} // namespace

TEST_F(ReadmeTour, FromTheFirstStrokeToTheExports)
{
    constexpr int PenKind = 100;
    const QPoint c = canvas->rect().center();

    // "A first drawing": the point-click pen (Ctrl+1); every click adds a
    // point; a right click ends the stroke.
    key(Qt::Key_1, Qt::ControlModifier);
    ASSERT_EQ(toolKeys(), "Ctrl+1");
    const std::vector<QPoint> shape = {c + QPoint(-100, -80), c + QPoint(0, -120), c + QPoint(100, -80),
                                       c + QPoint(0, 0)};
    for (const QPoint& p : shape)
        click(canvas, p);
    click(canvas, shape.back(), Qt::RightButton);
    ASSERT_EQ(objects().size(), 1u);
    C2DMesh* drawing = objects().front();
    EXPECT_EQ(drawing->kind, PenKind);
    ASSERT_EQ(drawing->getCount(), long(shape.size()));
    for (size_t i = 0; i < shape.size(); ++i)
        EXPECT_EQ(onCanvas(drawing->vertices[i]), shape[i]) << i;
    EXPECT_FALSE(drawing->isClosed);
    EXPECT_FALSE(drawing->isOpaque);
    expectDocumentInvariants(drawn());

    // In drawing mode Ctrl+T switches filling on for the strokes drawn next,
    // says so in the status bar and leaves the drawn ones alone; Ctrl+T
    // again switches it off.
    key(Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(drawing->isOpaque);
    EXPECT_TRUE(window->getStatusMessage().contains("draw next are filled")) << window->getStatusMessage().toStdString();
    const std::vector<QPoint> stroke = {c + QPoint(160, 60), c + QPoint(220, 40), c + QPoint(260, 80)};
    for (const QPoint& p : stroke)
        click(canvas, p);
    key(Qt::Key_Escape);
    ASSERT_EQ(objects().size(), 2u);
    C2DMesh* second = objects().back();
    EXPECT_EQ(second->getCount(), long(stroke.size()));
    EXPECT_TRUE(second->isOpaque);
    key(Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(canvas->getCurrentMeshRender()->getShouldCreateObjectAsOpaque());
    EXPECT_TRUE(window->getStatusMessage().contains("draw next are not filled"))
        << window->getStatusMessage().toStdString();

    // The other drawing tools.
    for (const char* keys : {"Ctrl+4", "Ctrl+2", "Ctrl+6", "Ctrl+1"}) {
        const QKeySequence sequence(keys);
        key(Qt::Key(sequence[0] & ~Qt::KeyboardModifierMask),
            Qt::KeyboardModifiers(sequence[0] & Qt::KeyboardModifierMask));
        EXPECT_EQ(toolKeys(), keys);
    }

    // "Selecting and moving": Tab switches to editing; a double-click on an
    // object selects it whole; Ctrl+E closes it and Ctrl+T fills it.
    key(Qt::Key_Tab);
    ASSERT_TRUE(canvas->isInEditMode());
    doubleClick(canvas, onCanvas(drawing->vertices[1]));
    ASSERT_TRUE(isWhollySelected(drawing));
    EXPECT_EQ(selection().size(), shape.size());
    key(Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(drawing->isClosed);
    key(Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(drawing->isOpaque);
    expectDocumentInvariants(drawn());

    // Dragging one of the selected points moves the whole selection.
    const QPoint step(40, 30);
    std::vector<QPoint> before;
    for (C2DVertex* v : drawing->vertices)
        before.push_back(onCanvas(v));
    drag(canvas, {before[2], before[2] + step});
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(onCanvas(drawing->vertices[i]), before[i] + step) << i;
    EXPECT_TRUE(isWhollySelected(drawing));

    // A click on a point that is not selected selects that point alone.
    click(canvas, onCanvas(second->vertices[0]));
    EXPECT_EQ(selection(), std::vector<C2DVertex*>{second->vertices[0]});

    // A drag away from the points draws a rectangle that selects the points
    // inside it: here the whole second stroke, which Delete then removes.
    drag(canvas, {onCanvas(second->vertices.front()) + QPoint(-20, -60),
                  onCanvas(second->vertices.back()) + QPoint(20, 40)});
    EXPECT_TRUE(isWhollySelected(second));
    EXPECT_EQ(selection().size(), second->vertices.size());
    key(Qt::Key_Delete);
    ASSERT_EQ(objects().size(), 1u);
    expectDocumentInvariants(drawn());

    // Ctrl+Z undoes.
    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(objects().size(), 2u);
    second = objects().back();
    drawing = objects().front();
    EXPECT_EQ(second->getCount(), long(stroke.size()));
    expectDocumentInvariants(drawn());

    // Ctrl+C and Ctrl+V copy and paste.
    doubleClick(canvas, onCanvas(second->vertices[1]));
    ASSERT_TRUE(isWhollySelected(second));
    key(Qt::Key_C, Qt::ControlModifier);
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(objects().size(), 3u);
    C2DMesh* copy = objects().back();
    EXPECT_EQ(copy->getCount(), second->getCount());
    EXPECT_TRUE(isWhollySelected(copy));
    EXPECT_FALSE(isWhollySelected(second));
    for (long i = 0; i < copy->getCount(); ++i)
        EXPECT_EQ(onCanvas(copy->vertices[size_t(i)]), onCanvas(second->vertices[size_t(i)])) << i;
    key(Qt::Key_Delete);
    ASSERT_EQ(objects().size(), 2u);
    expectDocumentInvariants(drawn());

    // Shift+2 selects with a circle dragged over the points; Shift+1 goes
    // back to the pointer. Escape clears the selection.
    key(Qt::Key_2, Qt::ShiftModifier);
    EXPECT_EQ(canvas->getSelector()->getSelectionMode(), CSelectionMeshRender::SelectionModeCircularArea);
    key(Qt::Key_Escape);
    EXPECT_TRUE(selection().empty());
    std::vector<QPoint> over;
    for (C2DVertex* v : second->vertices)
        over.push_back(onCanvas(v));
    drag(canvas, over);
    EXPECT_TRUE(isWhollySelected(second));
    EXPECT_EQ(selection().size(), second->vertices.size());
    key(Qt::Key_Delete);
    ASSERT_EQ(objects(), std::vector<C2DMesh*>{drawing});
    key(Qt::Key_1, Qt::ShiftModifier);
    EXPECT_EQ(canvas->getSelector()->getSelectionMode(), CSelectionMeshRender::SelectionModePointer);
    expectDocumentInvariants(drawn());

    // Ctrl+S saves, and saving ends the undo history: Ctrl+Z right after it
    // says "Nothing to undo" and changes nothing.
    const QString saved = out.filePath("tour.vel");
    prompts.saveFile = [&saved](const QString&, const QString&) { return saved; };
    key(Qt::Key_S, Qt::ControlModifier);
    prompts.saveFile = nullptr;
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_FALSE(canvas->hasUnsavedChanges());
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->getStatusMessage(), "Nothing to undo");
    ASSERT_EQ(objects(), std::vector<C2DMesh*>{drawing});
    EXPECT_EQ(drawing->getCount(), long(shape.size()));

    // "A first animation": at frame 0, with the drawing selected, Ctrl+F2
    // sets a marker.
    ASSERT_EQ(drawn()->currentFrame, 0);
    doubleClick(canvas, onCanvas(drawing->vertices[1]));
    ASSERT_TRUE(isWhollySelected(drawing));
    key(Qt::Key_F2, Qt::ControlModifier);
    EXPECT_TRUE(drawn()->containKeyFrame(0));

    // A few frames on with the Right arrow, the drawing dragged to a new
    // place, and a second marker.
    for (int i = 0; i < 10; ++i)
        key(Qt::Key_Right);
    ASSERT_EQ(drawn()->currentFrame, 10);
    const QPoint travel(160, 0);
    std::vector<QPoint> atFirst;
    for (C2DVertex* v : drawing->vertices)
        atFirst.push_back(onCanvas(v));
    drag(canvas, {atFirst[0], atFirst[0] + travel});
    for (size_t i = 0; i < atFirst.size(); ++i)
        EXPECT_EQ(onCanvas(drawing->vertices[i]), atFirst[i] + travel) << i;
    key(Qt::Key_F2, Qt::ControlModifier);
    EXPECT_TRUE(drawn()->containKeyFrame(10));
    EXPECT_EQ(drawn()->keyFrames.size(), 2);

    // Ctrl held, a drag on the timeline from the first marker to the second
    // selects those frames; F2 with the drawing still selected fills the
    // frames between.
    ASSERT_TRUE(isWhollySelected(drawing));
    holdKey(Qt::Key_Control);
    drag(ruler, {frameOnRuler(0), frameOnRuler(10)}, Qt::ControlModifier);
    releaseKey(Qt::Key_Control);
    EXPECT_EQ(ruler->getSelection(), std::make_pair(0LL, 10LL));
    key(Qt::Key_F2);
    for (C2DVertex* v : drawing->vertices) {
        ASSERT_GT(v->keyframes.size(), 10);
        const float first = v->keyframes[0].x;
        const float last = v->keyframes[10].x;
        EXPECT_GT(last - first, 100.0f);
        EXPECT_NEAR(v->keyframes[5].x, (first + last) / 2, 0.5f);
        EXPECT_NEAR(v->keyframes[5].y, v->keyframes[0].y, 0.5f);
    }
    expectDocumentInvariants(drawn());

    // Space plays and stops; Home goes back to the beginning; a click on
    // the timeline goes to that frame.
    key(Qt::Key_Space);
    EXPECT_TRUE(window->isPlaying());
    QTest::qWait(300);
    key(Qt::Key_Space);
    EXPECT_FALSE(window->isPlaying());
    key(Qt::Key_Home);
    EXPECT_EQ(drawn()->currentFrame, 0);
    click(ruler, frameOnRuler(5));
    EXPECT_EQ(drawn()->currentFrame, 5);
    EXPECT_NEAR(drawing->vertices[0]->x, drawing->vertices[0]->keyframes[5].x, 0.01f);
    key(Qt::Key_Home);
    ASSERT_EQ(drawn()->currentFrame, 0);

    // "A skeleton with a skin": the bones tool; the first click asks for
    // the skeleton's name, every further click adds a joint, a right click
    // ends it.
    key(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(toolKeys(), "Ctrl+3");
    const QPoint rootAt = c + QPoint(-150, 160);
    const QPoint endAt = c + QPoint(150, 160);
    whenShown<CNewSkeletonDialog>([](CNewSkeletonDialog* dialog) {
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Return);
    });
    click(canvas, rootAt);
    expectAnswered("the new-skeleton dialog");
    click(canvas, endAt);
    click(canvas, endAt, Qt::RightButton);
    C2DMesh* skeleton = objectOfKind(CBonesMeshRender::Kind);
    ASSERT_TRUE(skeleton);
    ASSERT_EQ(skeleton->getCount(), 2);
    C2DVertex* root = skeleton->vertices[0];
    C2DVertex* end = skeleton->vertices[1];
    EXPECT_EQ(onCanvas(root), rootAt);
    EXPECT_EQ(onCanvas(end), endAt);
    CBonesMeshRender* bones = canvas->getBonesSelector();
    C2DMesh* skin = bones->getSkinFromThisBone(end);
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->name(), "Bone_1");
    ASSERT_TRUE(bones->getSkinFromThisBone(root));
    EXPECT_EQ(bones->getSkinFromThisBone(root)->name(), "Bone");
    expectDocumentInvariants(drawn());

    auto inSkin = [&](C2DVertex* v) { return std::find(skin->vertices.begin(), skin->vertices.end(), v) != skin->vertices.end(); };
    auto drawingInSkin = [&] { return std::all_of(drawing->vertices.begin(), drawing->vertices.end(), inSkin); };

    // In editing: the drawing selected, the bone's end joint added with
    // Ctrl+click, and Ctrl+B binds the selection to the bone.
    key(Qt::Key_Tab);
    ASSERT_TRUE(canvas->isInEditMode());
    doubleClick(canvas, onCanvas(drawing->vertices[1]));
    ASSERT_TRUE(isWhollySelected(drawing));
    holdKey(Qt::Key_Control);
    click(canvas, endAt, Qt::LeftButton, Qt::ControlModifier);
    releaseKey(Qt::Key_Control);
    EXPECT_EQ(selection().size(), drawing->vertices.size() + 1);
    EXPECT_TRUE(isWhollySelected(drawing));
    key(Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(drawingInSkin());
    expectDocumentInvariants(drawn());

    // With several joints selected, Shift+B and Ctrl+B ask which bone.
    auto pickBone = [this](const QString& title) {
        whenShown<QInputDialog>([title](QInputDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), title);
            EXPECT_EQ(dialog->comboBoxItems(), QStringList({"Bone", "Bone_1"}));
            QListView* list = dialog->findChild<QListView*>();
            ASSERT_TRUE(list);
            const QModelIndex item = list->model()->index(1, 0);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(item).center());
            QDialogButtonBox* buttons = dialog->findChild<QDialogButtonBox*>();
            ASSERT_TRUE(buttons);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    };
    key(Qt::Key_Escape);
    QRect everything(rootAt, endAt);
    for (C2DVertex* v : drawing->vertices)
        everything |= QRect(onCanvas(v), QSize(1, 1));
    drag(canvas, {everything.topLeft() - QPoint(30, 30), everything.bottomRight() + QPoint(30, 30)});
    EXPECT_TRUE(isWhollySelected(drawing));
    EXPECT_TRUE(isWhollySelected(skeleton));
    pickBone("Choose a ex parent bone:");
    key(Qt::Key_B, Qt::ShiftModifier);
    expectAnswered("the bone chooser of Shift+B");
    EXPECT_TRUE(std::none_of(drawing->vertices.begin(), drawing->vertices.end(), inSkin));
    pickBone("Choose parent bone");
    key(Qt::Key_B, Qt::ControlModifier);
    expectAnswered("the bone chooser of Ctrl+B");
    EXPECT_TRUE(drawingInSkin());
    expectDocumentInvariants(drawn());

    // Dragging the end joint turns the bone about its first joint and
    // carries the skin with it.
    key(Qt::Key_Escape);
    auto distanceTo = [](const C2DVertex* v, const C2DVertex* from) {
        return std::hypot(double(v->x - from->x), double(v->y - from->y));
    };
    std::vector<double> radii;
    std::vector<QPoint> unposed;
    for (C2DVertex* v : drawing->vertices) {
        radii.push_back(distanceTo(v, root));
        unposed.push_back(onCanvas(v));
    }
    const double length = distanceTo(end, root);
    const QPoint up = rootAt + QPoint(0, -300);
    drag(canvas, {endAt, rootAt + QPoint(212, -212), up});
    EXPECT_EQ(onCanvas(root), rootAt);
    EXPECT_NEAR(distanceTo(end, root), length, 2.0);
    auto screenAngle = [&] {
        const QPoint d = onCanvas(end) - onCanvas(root);
        return std::atan2(-double(d.y()), double(d.x())) * 180.0 / M_PI;
    };
    // The bone keeps its length and turns after the pointer a step behind.
    EXPECT_NEAR(screenAngle(), 90.0, 20.0);
    for (size_t i = 0; i < radii.size(); ++i) {
        EXPECT_NEAR(distanceTo(drawing->vertices[i], root), radii[i], 2.0) << i;
        EXPECT_GT((onCanvas(drawing->vertices[i]) - unposed[i]).manhattanLength(), 50) << i;
    }
    expectDocumentInvariants(drawn());

    // Animating the pose: at the next marker (Ctrl+Right) the bone turned
    // back, and F2 with the joint selected turns it between the markers.
    key(Qt::Key_Right, Qt::ControlModifier);
    ASSERT_EQ(drawn()->currentFrame, 10);
    drag(canvas, {onCanvas(end), endAt});
    EXPECT_NEAR(screenAngle(), 0.0, 20.0);
    ASSERT_EQ(selection(), std::vector<C2DVertex*>{end});
    key(Qt::Key_F2);
    ASSERT_GT(end->keyframes.size(), 10);
    ASSERT_GT(root->keyframes.size(), 10);
    const double midway = std::hypot(double(end->keyframes[5].x - root->keyframes[5].x),
                                     double(end->keyframes[5].y - root->keyframes[5].y));
    EXPECT_NEAR(midway, length, 2.0);
    expectDocumentInvariants(drawn());

    // "Exports": Drawing > Render (Ctrl+F12) writes the current frame as a
    // PNG image at the path typed into its dialog.
    const QString picture = out.filePath("tour.png");
    whenShown<CDrawnExporterDialog>([picture](CDrawnExporterDialog* dialog) {
        typeInto(dialog->getPathEdit(), picture);
        QTest::mouseClick(dialog->getExportButton(), Qt::LeftButton);
    });
    key(Qt::Key_F12, Qt::ControlModifier);
    expectAnswered("the still-image export dialog");
    {
        QImageReader reader(picture);
        EXPECT_EQ(reader.format(), "png");
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), QSize(drawn()->width, drawn()->height));
    }

    // Animation > Render (F12) writes the animation; here as an AVI video
    // from its own tab.
    const QString film = out.filePath("tour.avi");
    whenShown<CAnimationExportDialog>([film](CAnimationExportDialog* dialog) {
        QTabBar* tabs = dialog->ui.tabWidget->findChild<QTabBar*>();
        ASSERT_TRUE(tabs);
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(2).center());
        ASSERT_EQ(dialog->ui.tabWidget->currentWidget(), dialog->ui.videoTab);
        typeInto(dialog->ui.videoNameEdit, film);
        QTest::mouseClick(dialog->ui.exportButton, Qt::LeftButton);
    });
    key(Qt::Key_F12);
    expectAnswered("the animation export dialog");
    QJsonObject video;
    for (const QJsonValue stream : probeStreams(film))
        if (stream.toObject()["codec_type"].toString() == "video")
            video = stream.toObject();
    EXPECT_EQ(video["width"].toInt(), drawn()->width);
    EXPECT_EQ(video["height"].toInt(), drawn()->height);
    EXPECT_EQ(video["nb_read_packets"].toString(), QString::number(drawn()->frameEnd - drawn()->frameStart + 1));
    EXPECT_EQ(decodeErrors(film), "");
    QFile::remove(film);

    // File > "Export to shape library" (Shift+Ctrl+E) keeps the drawing as a
    // shape, named in the file chooser, that the shapes tool (Ctrl+9) lists.
    whenShown<QFileDialog>([](QFileDialog* chooser) {
        QLineEdit* name = chooser->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_TRUE(name);
        typeInto(name, "tour-shape");
        QTest::keyClick(name, Qt::Key_Return);
    });
    key(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    expectAnswered("the shape library's file chooser");
    const QDir shapes(CVeluminaSettings::Instance->getShapesFolder());
    EXPECT_TRUE(shapes.exists("tour-shape.vel")) << shapes.absolutePath().toStdString();
    EXPECT_FALSE(QImage(shapes.filePath("tour-shape.png")).isNull());
    key(Qt::Key_9, Qt::ControlModifier);
    EXPECT_EQ(toolKeys(), "Ctrl+9");
    QStringList listed;
    for (CShapeThumbWidgetItem* cell : window->findChildren<CShapeThumbWidgetItem*>())
        listed << cell->getTitle();
    EXPECT_TRUE(listed.contains("tour-shape")) << listed.join(", ").toStdString();
    QFile::remove(shapes.filePath("tour-shape.vel"));
    QFile::remove(shapes.filePath("tour-shape.png"));
}
