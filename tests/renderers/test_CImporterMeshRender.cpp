// The predefined-shapes tool and its library: a click inserts the chosen
// shape centred on the click and leaves it selected in edit mode; a
// Shift click asks for the merge options first; thumbnails are scaled into
// 100 x 90 cards.

#include <QCoreApplication>
#include <QDataStream>
#include <QDialog>
#include <QFile>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cmath>

#include <zlib.h>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "panels/CRendererSettingsPanelForImporter.h"
#include "renderers/CCubicMeshRender.h"
#include "renderers/CImporterMeshRender.h"
#include "renderers/CShapeThumbWidgetItem.h"
#include "renderers/ToolFixture.h"
#include "selection/CMergedImportingDialog.h"
#include "selection/CSelectionMeshRender.h"

namespace {

void writePng(const QString& path, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(200, 30, 30));
    ASSERT_TRUE(image.save(path));
}

} // namespace

// Each test gets its own fixture and so its own empty library folder, which is removed with its
// files when the fixture goes.
class ShapeImporter : public ToolFixture
{
protected:
    void SetUp() override
    {
        ToolFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the lines below would use a canvas that may not exist.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(folder.isValid());
        settings.setShapesFolder(folder.path());
        importer = dynamic_cast<CImporterMeshRender*>(area->importerMeshRender);
        ASSERT_NE(importer, nullptr);
    }

    // Saves a shape document: one closed square of the given size whose
    // top-left corner is at (10, 10), with a 200 x 100 thumbnail.
    QString saveShape(const QString& name, float size)
    {
        // The square is put in the frame only for as long as writeBinary needs it, since that call
        // writes the whole drawing. It is deleted again so that tests can count objects from zero.
        auto* square = new C2DMesh(area->cubicMeshRender);
        square->kind = 100;
        square->isClosed = true;
        // The corners run round the square from the top left, so vertices 0 and 2 are opposite
        // corners; the centring checks rely on that.
        for (const QPointF& p : {QPointF(10, 10), QPointF(10 + size, 10), QPointF(10 + size, 10 + size),
                                 QPointF(10, 10 + size)})
            square->addPoint(float(p.x()), float(p.y()), area->cubicMeshRender->pen, -1);
        frame()->add(square);
        const QString path = folder.path() + "/" + name + ".vel";
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(area->drawn->writeBinary(file));
        file.close();
        area->deleteObject(square, false);
        writePng(folder.path() + "/" + name + ".png", 200, 100);
        return path;
    }

    CRendererSettingsPanelForImporter* panel()
    {
        return dynamic_cast<CRendererSettingsPanelForImporter*>(importer->getSettingsPanel());
    }

    QTemporaryDir folder;
    CImporterMeshRender* importer = nullptr;
};

TEST_F(ShapeImporter, ClickWithoutAChosenShapeDoesNothing)
{
    activate(importer);
    ASSERT_NE(panel(), nullptr);
    panel()->reloadAllShapes();
    // An empty library still shows one row, not zero.
    EXPECT_EQ(panel()->getTableWidget()->rowCount(), 1);
    const int before = snapshots();
    click(100, 100);
    EXPECT_EQ(frame()->getCount(), 0);
    EXPECT_EQ(snapshots(), before);
    EXPECT_FALSE(importer->getJustPlaced());
    EXPECT_FALSE(area->isInEditMode());
}

TEST_F(ShapeImporter, ClickInsertsTheShapeCentredOnItAndSelected)
{
    saveShape("Square", 40);
    activate(importer);
    panel()->reloadAllShapes();
    // No card is picked here: the reload already makes the first shape the chosen one, so the
    // canvas click has something to insert.
    ASSERT_NE(panel()->getTableWidget()->cellWidget(0, 0), nullptr);

    click(150, 120);
    ASSERT_EQ(objectCount(), 1);
    C2DMesh* square = lastObject();
    EXPECT_TRUE(area->isInEditMode());
    EXPECT_EQ(area->currentMeshRender, static_cast<C2DMeshRender*>(area->getSelector()));
    for (C2DVertex* v : square->vertices)
        EXPECT_TRUE(area->selectionStore->contains(v));
    // The square keeps its size and is centred on the click (within the
    // whole-pixel rounding of the selection's screen box).
    EXPECT_NEAR(square->get(1)->x - square->get(0)->x, 40, 1e-3);
    // The saved square spans 10 to 50 on both axes, so its centre (30, 30) has to move by (120,
    // 90) to reach the click. The mean of two opposite corners gives the centre.
    EXPECT_NEAR((square->get(0)->x + square->get(2)->x) / 2, 150, 1.0);
    EXPECT_NEAR((square->get(0)->y + square->get(2)->y) / 2, 120, 1.0);
}

TEST_F(ShapeImporter, ShiftClickWhoseMergeDialogIsCancelledChangesNothing)
{
    saveShape("Square", 40);
    activate(importer);
    panel()->reloadAllShapes();
    bool asked = false;
    // Takes the place of running the dialog: it notes whether the merge dialog was the one opened
    // and answers as if the user had cancelled.
    prompts.exec = [&](QDialog* dialog) {
        asked = dynamic_cast<CMergedImportingDialog*>(dialog) != nullptr;
        return int(QDialog::Rejected);
    };
    // Counted after the reload, so only snapshots taken by the click itself can make a difference.
    const int before = snapshots();
    setShift(true);
    click(150, 120);
    setShift(false);
    EXPECT_TRUE(asked);
    EXPECT_EQ(frame()->getCount(), 0);
    EXPECT_EQ(snapshots(), before);
    EXPECT_FALSE(area->isInEditMode());
    EXPECT_FALSE(importer->getJustPlaced());
}

TEST_F(ShapeImporter, LibraryFillsTwoCellsPerRowInNameOrder)
{
    for (const char* name : {"d", "B", "E", "a", "c"})
        writePng(folder.path() + "/" + name + ".png", 10, 10);
    // These .vel files are really copied pictures: filling the table goes by file name and needs
    // no readable shape document.
    for (const char* name : {"d", "B", "E", "a"})
        QFile(folder.path() + "/" + name + ".png").copy(folder.path() + "/" + name + ".vel");
    // The upper-case extension has to be found too, and must not change where c is sorted.
    QFile(folder.path() + "/c.png").copy(folder.path() + "/c.VEL");

    activate(importer);
    panel()->reloadAllShapes();
    QTableWidget* table = panel()->getTableWidget();
    // Five shapes at two per row need three rows, the last one half full.
    ASSERT_EQ(table->rowCount(), 3);
    QStringList titles;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
            if (auto* cell = qobject_cast<CShapeThumbWidgetItem*>(table->cellWidget(row, column)))
                titles << cell->getTitle();
    // The order ignores case; comparing character codes would put B and E before a.
    EXPECT_EQ(titles, QStringList({"a", "B", "c", "d", "E"}));
    EXPECT_EQ(table->cellWidget(2, 1), nullptr);
    EXPECT_EQ(table->currentRow(), 0);
    EXPECT_EQ(table->currentColumn(), 0);
}

struct ThumbCase
{
    int width;
    int height;
    QSize shown;
};

class ShapeThumbnail : public ::testing::TestWithParam<ThumbCase>
{
};

TEST_P(ShapeThumbnail, IsScaledIntoTheCard)
{
    QTemporaryDir dir;
    writePng(dir.path() + "/shape.png", GetParam().width, GetParam().height);
    CShapeThumbWidgetItem item("shape", dir.path() + "/shape.vel");
    EXPECT_EQ(item.getThumbnailPath(), dir.path() + "/shape.png");
    EXPECT_EQ(item.getThumbnail().size(), GetParam().shown);
}

// The scale is the smaller of 100 / width and 90 / height. For 200 x 100 that is 0.5, giving 100 x
// 50; for 100 x 200 it is 0.45, giving 45 x 90; 90 x 90 keeps its size because the height allows
// exactly 1.
INSTANTIATE_TEST_SUITE_P(Sizes, ShapeThumbnail,
                         ::testing::Values(ThumbCase{200, 100, QSize(100, 50)}, ThumbCase{100, 200, QSize(45, 90)},
                                           ThumbCase{90, 90, QSize(90, 90)}));

namespace {

// A valid black-and-white PNG of the given size whose rows are all zeros:
// a few kilobytes of file for a picture of any size.
QByteArray blankPng(quint32 width, quint32 height)
{
    // Builds one PNG chunk: data length, kind, data, then a CRC over kind and data but not the
    // length. QDataStream writes big-endian by default, as PNG requires.
    auto chunk = [](const QByteArray& kind, const QByteArray& data) {
        QByteArray out;
        QDataStream s(&out, QIODevice::WriteOnly);
        s << quint32(data.size());
        // Appended directly, because streaming a QByteArray would put an extra length in front of
        // it.
        out += kind + data;
        const QByteArray checked = kind + data;
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(checked.constData()), uInt(checked.size())));
        QByteArray tail;
        QDataStream t(&tail, QIODevice::WriteOnly);
        t << crc;
        return out + tail;
    };
    QByteArray header;
    QDataStream h(&header, QIODevice::WriteOnly);
    // After the size come bit depth 1 and colour type 0, greyscale, then the default compression,
    // filter and no interlacing.
    h << width << height << quint8(1) << quint8(0) << quint8(0) << quint8(0) << quint8(0);
    // Each row is one filter byte plus the pixels packed eight to a byte, rounded up: a width of
    // 20000 takes 1 + 2500 bytes.
    const QByteArray rows(int(height * (1 + (width + 7) / 8)), '\0');
    // qCompress puts a four-byte length before the zlib stream; PNG wants the bare stream, so
    // those bytes are dropped.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", qCompress(rows, 9).mid(4)) +
           chunk("IEND", QByteArray());
}

} // namespace

TEST(ShapeThumbnailCard, APictureLargerThanAnyTextureIsNotDecoded)
{
    QTemporaryDir dir;
    for (QSize size : {QSize(20000, 20000), QSize(9000, 8000)}) {
        QFile file(dir.path() + "/huge.png");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(blankPng(quint32(size.width()), quint32(size.height())));
        file.close();
        // Proves the header is readable, so an empty thumbnail below cannot be blamed on a
        // malformed file.
        ASSERT_EQ(QImageReader(file.fileName()).size(), size);
        CShapeThumbWidgetItem item("huge", dir.path() + "/huge.vel");
        EXPECT_TRUE(item.getThumbnail().isNull()) << size.width() << "x" << size.height();
    }
    // At the limit it is still shown, at the card's size.
    QFile file(dir.path() + "/wide.png");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(blankPng(8192, 4096));
    file.close();
    CShapeThumbWidgetItem item("wide", dir.path() + "/wide.vel");
    EXPECT_EQ(item.getThumbnail().size(), QSize(100, 50));
}

TEST(ShapeThumbnailCard, WithoutAPictureShowsOnlyTheCardAndTitle)
{
    QTemporaryDir dir;
    CShapeThumbWidgetItem item("Star", dir.path() + "/Star.vel");
    EXPECT_TRUE(item.getThumbnail().isNull());
    item.resize(150, 150);
    QImage card(150, 150, QImage::Format_ARGB32);
    card.fill(Qt::transparent);
    item.render(&card);
    // A point in the area where a picture would be drawn; equal red and blue mean neutral grey.
    const QRgb middle = card.pixel(75, 60);
    EXPECT_GT(qRed(middle), 200);
    EXPECT_EQ(qRed(middle), qBlue(middle)) << "the grey card, no picture";
    EXPECT_EQ(card.pixel(146, 146), qRgb(0, 0, 0)) << "the shadow";

    QString text;
    QString path;
    QObject::connect(&item, &CShapeThumbWidgetItem::onSelected, [&](QString t, QString p) {
        text = t;
        path = p;
    });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the press before it returns, so the strings are already filled in when
    // they are compared.
    QCoreApplication::sendEvent(&item, &press);
    EXPECT_EQ(text, QString("Star"));
    EXPECT_EQ(path, dir.path() + "/Star.vel");
}
