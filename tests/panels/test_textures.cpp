// Brush textures in the tool panels: importing one, the strip's clicks,
// scrolling and painting, its View, Replace and Delete commands with their
// refusals, the texture viewer and the preview file dialog.
#include "panels/PanelFixture.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CDrawnCommit.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "panels/CBrushTextureSelector.h"
#include "document/CVeluminaSettings.h"
#include "panels/CPreviewFileDialog.h"
#include "panels/CTextureViewerDialog.h"
#include "panels/CTextureWidget.h"
#include "renderers/CCubicMeshRender.h"

namespace {

// The image format follows the suffix of the path. The path comes back so that the call can be
// nested, as in chooseFile(writeImage(...)).
QString writeImage(const QString& path, int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    image.save(path);
    return path;
}

// Opening with WriteOnly truncates, so the file holds exactly these bytes whatever its suffix
// claims. The tests use this to make files named .png that are no images.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace

class Textures : public PanelFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the helpers below reach the canvas and the panels
        // through it. A failed ASSERT in SetUp keeps the test body from running, so no test writes
        // into an invalid folder.
        PanelFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
    }

    C2DMeshRender* pen() const { return area->cubicMeshRender; }
    C2DMeshRender* brush() const { return area->brushMeshRender; }
    // This is a reference to the drawing's own vector, so an index or size read through it
    // reflects additions and deletions made since. The drawing starts with two textures, which is
    // why the first one a test adds is found at index 2.
    std::vector<CTexture*>& textures() const { return drawn()->textures; }
    // Each tool has its own panel and so its own strip. Selecting in one strip sets the texture of
    // that tool alone.
    CBrushTextureSelector* stripOf(C2DMeshRender* tool) { return panelOf(tool)->brushTextureSelector; }

    // Makes an 8x8 texture of one flat colour. Callers must use the returned pointer, because
    // replaceOrAddTexture decides which object the drawing holds under that name.
    CTexture* addTexture(const QString& name, QColor colour = QColor(128, 128, 128))
    {
        auto* texture = new CTexture(name);
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(colour);
        texture->setImage(image);
        return drawn()->replaceOrAddTexture(texture);
    }

    // An object of the pen tool whose one vertex draws with the texture.
    C2DMesh* objectUsing(CTexture* texture)
    {
        CPen pen;
        pen.texture = texture;
        // The name is set with the pointer because a pen carries both, and the tests below expect
        // the two to change together.
        pen.textureName = texture->name;
        auto* object = new C2DMesh(area->cubicMeshRender);
        object->addPoint(10, 10, &pen, -1);
        object->addPoint(30, 10, &pen, -1);
        // The object has to be in the frame for the drawing to count as using the texture, which
        // is what makes a deletion refused.
        frame()->add(object);
        return object;
    }

    // A press on the strip's cell (the right button also opens the menu,
    // which is closed again).
    void pressCell(CBrushTextureSelector* strip, int index, Qt::MouseButton button = Qt::LeftButton)
    {
        // A null rectangle means there is no cell to aim at. The ASSERT leaves only this helper,
        // so the calling test still runs on after the failure.
        const QRect cell = strip->cellRect(index);
        ASSERT_FALSE(cell.isNull()) << index;
        QTest::mousePress(strip, button, Qt::NoModifier, cell.center());
        strip->getItemMenu()->hide();
    }

    // Delete on the strip's selected texture, answering the confirmation
    // with `answer`; the texts of the boxes shown are returned.
    QStringList deleteSelected(CBrushTextureSelector* strip, QMessageBox::StandardButton answer = QMessageBox::Yes)
    {
        // One call may show a refusal alone, the confirmation alone, or the confirmation followed
        // by a refusal, so both answers are supplied up front. The answerer must exist before the
        // command runs, because the boxes appear inside that call.
        MessageAnswerer answerer({QMessageBox::Ok, answer});
        strip->onDeleteActionTriggered();
        return answerer.seen;
    }

    // Google Test builds a new fixture for each test, so every test gets an empty folder, and
    // QTemporaryDir removes it with its files at the end.
    QTemporaryDir folder;
};

// ---------------------------------------------------------------------------
// Import

TEST_F(Textures, ImportingAWideColouredImageWarnsTwiceAndAddsAnUnusedTexture)
{
    CRendererSettingsPanel* panel = panelOf(brush());
    // The old choice and the number of undo steps are taken before the click, because the checks
    // below compare against them.
    CTexture* before = brush()->pen->texture;
    const int snapshots = drawn()->getChanges().size();
    // The image breaks both recommendations at once: 256x128 is not square, and the red is not a
    // grey. Each one brings its own warning, and neither stops the import.
    const QString file = writeImage(folder.path() + "/stripes.png", 256, 128, QColor(200, 30, 30));

    MessageAnswerer answerer;
    chooseFile(file);
    panel->btnAddTexture->click();

    const QStringList& seen = answerer.seen;
    // ASSERT rather than EXPECT, since the next lines index into the list.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(seen[0].startsWith("Be aware!: Velumina loves only square textures.")) << seen[0].toStdString();
    EXPECT_TRUE(seen[1].startsWith("Be aware!: Velumina textures should use only colors in grayscale"));
    ASSERT_EQ(textures().size(), 3u);
    EXPECT_EQ(textures().back()->name, "stripes");
    EXPECT_EQ(textures().back()->size(), QSize(256, 128));
    EXPECT_EQ(brush()->pen->texture, before) << "the new texture is not chosen";
    // One import adds exactly one undo step, however many warnings it showed.
    EXPECT_EQ(drawn()->getChanges().size(), snapshots + 1);
    EXPECT_EQ(settings->getLastImageFolder(), folder.path());
}

// The drawing already has a texture called "brush", so importing brush.png twice must produce two
// new names and leave the existing object alone.
TEST_F(Textures, AnImportedFileNeverTakesTheNameOfATextureInUse)
{
    CRendererSettingsPanel* panel = panelOf(brush());
    CTexture* original = drawn()->getTextureByName("brush");
    ASSERT_NE(original, nullptr);
    const QString file = writeImage(folder.path() + "/brush.png", 16, 16, QColor(90, 90, 90));
    for (int i = 0; i < 2; ++i) {
        chooseFile(file);
        panel->btnAddTexture->click();
    }
    ASSERT_EQ(textures().size(), 4u);
    EXPECT_EQ(drawn()->getTextureByName("brush"), original);
    // The file name without its suffix is the wanted name. When it is taken a number is appended,
    // starting at 2: the first import becomes "brush 2", and the second finds that taken too and
    // becomes "brush 3".
    EXPECT_EQ(textures()[2]->name, "brush 2");
    EXPECT_EQ(textures()[3]->name, "brush 3");
}

TEST_F(Textures, AFileThatIsNoImageAddsNothingAndWarnsOfNothing)
{
    CRendererSettingsPanel* panel = panelOf(pen());
    const QString file = folder.path() + "/broken.png";
    // The file begins with the eight-byte PNG signature but carries 40 letters in place of image
    // data, so it looks like a PNG and still cannot be decoded. The explicit length 8 covers just
    // the signature.
    writeBytes(file, QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, 'x'));
    MessageAnswerer answerer;
    chooseFile(file);
    panel->btnAddTexture->click();
    EXPECT_TRUE(answerer.seen.isEmpty());
    EXPECT_EQ(textures().size(), 2u);

    chooseFile(QString());   // cancelled
    panel->btnAddTexture->click();
    EXPECT_EQ(textures().size(), 2u);
}

// ---------------------------------------------------------------------------
// The strip

TEST_F(Textures, AClickPicksTheToolsTextureAndEmptySpaceClearsItOnlyForPens)
{
    CBrushTextureSelector* brushStrip = stripOf(brush());
    pressCell(brushStrip, 1);
    EXPECT_EQ(brushStrip->getSelectedIndex(), 1);
    EXPECT_EQ(brush()->pen->texture, textures()[1]);
    // The pen's texture and the tool's currentTexture are separate fields, and a click has to set
    // both.
    EXPECT_EQ(brush()->currentTexture, textures()[1]);
    // Two cells take up only the start of the strip, so this point lies on none of them.
    QTest::mousePress(brushStrip, Qt::LeftButton, Qt::NoModifier, QPoint(200, 60));
    EXPECT_EQ(brushStrip->getSelectedIndex(), 1) << "the brush always draws with a texture";

    CBrushTextureSelector* penStrip = stripOf(pen());
    // The pen first needs a texture, otherwise the cleared state checked below would prove
    // nothing.
    pressCell(penStrip, 0);
    EXPECT_EQ(pen()->pen->texture, textures()[0]);
    QTest::mousePress(penStrip, Qt::LeftButton, Qt::NoModifier, QPoint(200, 60));
    EXPECT_EQ(penStrip->getSelectedIndex(), -1);
    EXPECT_EQ(pen()->pen->texture, nullptr);
    EXPECT_EQ(pen()->currentTexture, nullptr);
}

TEST_F(Textures, TwentyTexturesScrollByWholeRows)
{
    for (int i = textures().size(); i < 20; ++i)
        addTexture(QString("t%1").arg(i));
    CBrushTextureSelector* strip = stripOf(brush());
    // At this size a row holds nine cells and two rows fit. Twenty textures therefore make three
    // rows of 9, 9 and 2, and the scroll bar has 3 - 2 = 1 step.
    strip->resize(300, 80);
    EXPECT_EQ(strip->getItemIndexWhereShouldStartShow(), 0);
    EXPECT_EQ(strip->getScrollBar()->maximum(), 1);
    strip->getScrollBar()->setValue(1);
    // One step skips a whole row, so the first visible texture is number 9 and not number 1.
    EXPECT_EQ(strip->getItemIndexWhereShouldStartShow(), 9);
    EXPECT_EQ(strip->indexAt(QPoint(5, 5)), 9);
    EXPECT_EQ(strip->indexAt(QPoint(260, 5)), 17);
    // The second visible row starts at 9 + 9 = 18, so its second cell is 19, the last texture. The
    // next cell along would be 20, which does not exist, hence -1.
    EXPECT_EQ(strip->indexAt(QPoint(40, 40)), 19);
    EXPECT_EQ(strip->indexAt(QPoint(70, 40)), -1);
}

TEST_F(Textures, CellsShowTheInvertedTextureUnlessItAsksForItsOwnColours)
{
    // Both textures have the same light grey, so only the preview flag can make their cells
    // differ. Inverted, 250 becomes 255 - 250 = 5. The limits 30 and 225 leave some room on either
    // side.
    CTexture* plain = addTexture("plain", QColor(250, 250, 250));
    CTexture* regular = addTexture("regular", QColor(250, 250, 250));
    regular->setPreviewRegularColor(true);
    CBrushTextureSelector* strip = stripOf(brush());
    const QImage picture = strip->grab().toImage();
    auto centre = [&](CTexture* t) {
        // A texture's place in the vector is also its cell index in the strip.
        const auto at = std::find(textures().begin(), textures().end(), t) - textures().begin();
        return QColor(picture.pixel(strip->cellRect(int(at)).center()));
    };
    EXPECT_LT(centre(plain).lightness(), 30);
    EXPECT_GT(centre(regular).lightness(), 225);

    // The selected cell wears a white frame.
    pressCell(strip, 2);
    const QImage selected = strip->grab().toImage();
    // The sample lies on the cell's left edge, ten pixels below the corner, where the frame is
    // drawn rather than the texture.
    EXPECT_EQ(QColor(selected.pixel(strip->cellRect(2).topLeft() + QPoint(0, 10))), QColor(Qt::white));
}

TEST_F(Textures, DeletingTheOnlyTextureIsRefusedWithoutAQuestion)
{
    // Textures are removed straight from the drawing, without the strip's questions and refusals,
    // and from the back so that the first one remains.
    while (textures().size() > 1)
        drawn()->deleteTexture(textures().back());
    CBrushTextureSelector* strip = stripOf(brush());
    pressCell(strip, 0);
    const QStringList seen = deleteSelected(strip);
    // A single box means that the refusal came in place of the confirmation, not after it.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0], "Not this time: You can't delete this texture cause there is tools that need one texture at "
                       "least");
    EXPECT_EQ(textures().size(), 1u);
}

TEST_F(Textures, DeletingATextureTheDrawingOrItsUndoStepsUseIsRefused)
{
    CTexture* used = addTexture("used");
    C2DMesh* object = objectUsing(used);
    CBrushTextureSelector* strip = stripOf(brush());
    pressCell(strip, 2);

    // Answering No ends the command at the confirmation, so the check for use is not reached and
    // no second box appears.
    EXPECT_EQ(deleteSelected(strip, QMessageBox::No),
              QStringList({"Confirm: Are you really sure you want remove this texture? This can't be undone."}));
    // With Yes the refusal follows as the second box. value(1) yields an empty string if there is
    // none, so a missing box fails the comparison instead of reading past the end.
    EXPECT_EQ(deleteSelected(strip).value(1),
              "Not this time: It seems that your drawing still uses this texture. You can't remove it.");

    // The order matters: the commit records a step that still contains the object, and then the
    // object is deleted. After that the drawing no longer uses the texture but the undo data does,
    // which gives a different refusal.
    area->commitDrawn();
    area->deleteObject(object, false);
    EXPECT_EQ(deleteSelected(strip).value(1),
              "Not this time: It seems that this texture is used inside Undo rollback data. You can't remove it.");
    EXPECT_TRUE(drawn()->containTexture(used));
}

TEST_F(Textures, DeletingRepairsEveryToolThatDrewWithTheTexture)
{
    CTexture* doomed = addTexture("doomed");
    CBrushTextureSelector* brushStrip = stripOf(brush());
    // The brush and the pen tool both select the doomed texture, but the deletion is later made
    // from the pen's strip alone. The brush must be repaired without its own strip being involved.
    pressCell(brushStrip, 2);
    CBrushTextureSelector* penStrip = stripOf(pen());
    pressCell(penStrip, 2, Qt::RightButton);   // selects it for the pen tool as well
    ASSERT_EQ(pen()->pen->texture, doomed);

    const QStringList seen = deleteSelected(penStrip);
    // The one box is the confirmation. Being chosen by a tool does not block a deletion, unlike
    // use in the drawing or its undo steps.
    ASSERT_EQ(seen.size(), 1) << seen.join("\n").toStdString();
    EXPECT_FALSE(drawn()->containTexture(doomed));
    // The pen tool can draw without a texture, so it ends with none, and its name, current texture
    // and selection are emptied along with the pointer.
    EXPECT_EQ(pen()->pen->texture, nullptr);
    EXPECT_TRUE(pen()->pen->textureName.isEmpty());
    EXPECT_EQ(pen()->currentTexture, nullptr);
    EXPECT_EQ(penStrip->getSelectedIndex(), -1);
    // The brush must always have a texture, so it falls back to the first one left.
    EXPECT_EQ(brush()->pen->texture, textures().front());
    EXPECT_EQ(brush()->pen->textureName, textures().front()->name);
    EXPECT_EQ(brush()->currentTexture, textures().front());
    // No tool may keep a pointer to the deleted texture. Entries without a tool, a pen or a
    // texture pass the check.
    for (C2DMeshRender* tool : area->workMeshRenders) {
        CTexture* used = tool && tool->pen ? tool->pen->texture : nullptr;
        EXPECT_TRUE(!used || drawn()->containTexture(used));
    }

    // From the brush's own strip: the first texture is selected afterwards.
    addTexture("second doomed");
    // The first doomed texture has left the vector, so the new one takes index 2 again.
    pressCell(brushStrip, 2);
    deleteSelected(brushStrip);
    EXPECT_EQ(brushStrip->getSelectedIndex(), 0);
    EXPECT_EQ(brush()->pen->texture, textures().front());
}

TEST_F(Textures, ReplacingKeepsTheTextureAndItsNameForEveryPen)
{
    CTexture* texture = addTexture("stone", QColor(10, 10, 10));
    C2DMesh* object = objectUsing(texture);
    CBrushTextureSelector* strip = stripOf(brush());
    pressCell(strip, 2);

    chooseFile(writeImage(folder.path() + "/light.png", 20, 20, QColor(240, 240, 240)));
    strip->onReplaceActionTriggered();
    // The object stays the same and only its image changes, so pens that point to it stay valid
    // and show the new picture. The name is kept too, although the chosen file is called
    // light.png.
    EXPECT_EQ(textures()[2], texture);
    EXPECT_EQ(texture->name, "stone");
    EXPECT_EQ(texture->size(), QSize(20, 20));
    EXPECT_EQ(QColor(texture->pixel(5, 5)), QColor(240, 240, 240));
    // The inverted copy has to be renewed with the image: 255 - 240 = 15. Left over from the old
    // image it would be 255 - 10 = 245.
    EXPECT_EQ(QColor(texture->inverted.pixel(5, 5)), QColor(15, 15, 15));
    EXPECT_EQ(object->vertices[0]->pen->texture, texture);

    // A file that is no image changes nothing and says why.
    const QString broken = folder.path() + "/broken.png";
    writeBytes(broken, "not an image");
    MessageAnswerer answerer;
    chooseFile(broken);
    strip->onReplaceActionTriggered();
    const QStringList& seen = answerer.seen;
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].startsWith("Replace brush texture: 'broken.png' could not be read as an image"))
        << seen[0].toStdString();
    // The size and colour are those of the earlier successful replacement, so a failed read leaves
    // the texture untouched.
    EXPECT_EQ(texture->size(), QSize(20, 20));
    EXPECT_EQ(QColor(texture->pixel(5, 5)), QColor(240, 240, 240));
}

TEST_F(Textures, TheViewerShowsTheTextureAndItsSize)
{
    CTexture* texture = addTexture("tile", QColor(0, 0, 0));
    CTextureViewerDialog viewer(nullptr, texture);
    EXPECT_EQ(viewer.windowTitle(), "Texture Viewer");
    EXPECT_EQ(viewer.findChild<QLabel*>("sizeLabel")->text(), "8x8 px");
    EXPECT_EQ(viewer.findChild<CTextureWidget*>("viewer")->getTexture(), texture);
    viewer.resize(666, 479);
    viewer.show();
    // Pending layout and paint events are handled first, so that the picture is taken of a widget
    // at its final size.
    QApplication::processEvents();
    const QImage picture = viewer.findChild<CTextureWidget*>("viewer")->grab().toImage();
    // Black in the middle shows that the viewer paints the texture in its own colours, where an
    // inverted picture would be white here.
    EXPECT_EQ(QColor(picture.pixel(picture.width() / 2, picture.height() / 2)), QColor(0, 0, 0));
    viewer.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    EXPECT_FALSE(viewer.isVisible());

    // A double click on a cell opens it for the selected texture.
    CBrushTextureSelector* strip = stripOf(brush());
    pressCell(strip, 2);
    // The string is shared between the test and the handler, which holds its own reference and so
    // can write to it whenever the dialog appears.
    auto shown = std::make_shared<QString>();
    // The handler must be registered before the double click, because the dialog is modal and has
    // to be closed from within.
    onModal<CTextureViewerDialog>([shown](CTextureViewerDialog* dialog) {
        *shown = dialog->findChild<QLabel*>("sizeLabel")->text();
        dialog->accept();
    });
    QTest::mouseDClick(strip, Qt::LeftButton, Qt::NoModifier, strip->cellRect(2).center());
    EXPECT_EQ(*shown, "8x8 px");
}

// ---------------------------------------------------------------------------
// The preview file dialog

TEST_F(Textures, ThePreviewShowsImagesOnlyAndTheDialogOffersTheTexturesFolder)
{
    const QString image = writeImage(folder.path() + "/grey.png", 4, 4, QColor(60, 60, 60));
    // The suffix says PNG but the content is text, so the preview has to judge a file by whether
    // it can be read.
    const QString text = folder.path() + "/notes.png";
    writeBytes(text, "plain words");

    CPreviewFileDialog dialog(nullptr, "Pick", folder.path(), "Text (*.txt)");
    // The text filter passed to the constructor does not survive: the dialog sets its own two.
    EXPECT_EQ(dialog.nameFilters(), QStringList({"Png Image Files (*.png)", "All files (*.*)"}));
    // The sidebar places and the embedded preview need Qt's own dialog, as a native one would not
    // show them.
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog.minimumSize(), QSize(900, 500));
    EXPECT_EQ(dialog.getPreviewWidget()->minimumSize(), QSize(256, 256));
    // The shipped textures, then the user's own folder for new ones.
    const QList<QUrl> places = dialog.sidebarUrls();
    ASSERT_EQ(places.size(), 6);
    EXPECT_EQ(places[4], QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/textures"));
    EXPECT_EQ(places[5], QUrl::fromLocalFile(CVeluminaSettings::GetApplicationDataPath() + "/textures"));
    // The dialog lists the folder it shows after the history it was given.
    EXPECT_EQ(dialog.history().value(0), QCoreApplication::applicationDirPath() + "/textures");

    // The slot is called directly, so the test does not depend on the file list having loaded the
    // folder.
    dialog.OnCurrentChanged(image);
    EXPECT_EQ(dialog.getPreviewTexture()->size(), QSize(4, 4));
    EXPECT_EQ(dialog.getPreviewWidget()->getTexture(), dialog.getPreviewTexture());
    // An unreadable file, a folder and a missing path each empty the preview. The texture object
    // itself stays and keeps its name, so the widget can go on showing it.
    for (const QString& nothing : {text, folder.path(), folder.path() + "/missing.png"}) {
        dialog.OnCurrentChanged(nothing);
        EXPECT_TRUE(dialog.getPreviewTexture()->isNull()) << nothing.toStdString();
        EXPECT_EQ(dialog.getPreviewTexture()->name, "preview");
    }
    // Loading the image again shows that the preview recovers after paths that gave nothing. The
    // 4x4 picture is seen at the middle of a 256x256 widget.
    dialog.OnCurrentChanged(image);
    dialog.getPreviewWidget()->resize(256, 256);
    const QImage picture = dialog.getPreviewWidget()->grab().toImage();
    EXPECT_EQ(QColor(picture.pixel(128, 128)), QColor(60, 60, 60));
}
