// Pen presets: where they live (one folder per renderer kind), the keys a
// preset file holds and the defaults of missing ones, names that must stay
// file names, UTF-8 both ways and the sample picture.

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextCodec>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CDataFolders.h"
#include "document/CVeluminaSettings.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "panels/CPenSampleWidget.h"
#include "panels/CPenSelectionDialog.h"
#include "renderers/C2DMeshRender.h"
#include "renderers/CCubicMeshRender.h"
#include "renderers/ToolFixture.h"

namespace {

// A file that cannot be opened, or holds no JSON object, gives an empty object, so the checks on
// its keys fail in the test instead of crashing it.
QJsonObject readJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The file is closed on return, so callers can read it at once. A failed ASSERT_TRUE leaves only
// this helper: the test is marked as failed but goes on.
void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

// Points the user's and the shipped preset folders at temporary directories, so the tests never
// touch real presets.
class PenPresets : public ToolFixture
{
protected:
    void SetUp() override
    {
        // Has to come first, since pen() below reads the canvas that the base class makes.
        ToolFixture::SetUp();
        // A fatal failure in the base class returns only from its own SetUp, so it has to be
        // checked here before the canvas is used.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(shipped.isValid());
        CVeluminaSettings::SetApplicationDataPath(root.path());
        CDataFolders::SetShippedPath(shipped.path());
        // The panel lists the presets before saving, which makes the folder.
        pen()->getPenNameList();
    }

    void TearDown() override
    {
        // These paths are static and would carry over into later tests, pointing at directories
        // that are gone by then.
        CVeluminaSettings::SetApplicationDataPath(QString());
        CDataFolders::SetShippedPath(QString());
        ToolFixture::TearDown();
    }

    C2DMeshRender* pen() const { return area->cubicMeshRender; }
    C2DMeshRender* freeHandPen() const { return area->freeHandCubicMeshRender; }
    C2DMeshRender* brush() const { return area->brushMeshRender; }

    // Both directories are deleted with the test object, which is after TearDown has reset the
    // paths.
    QTemporaryDir root;
    QTemporaryDir shipped;
};

TEST_F(PenPresets, EachKindHasItsFolderAndNamesIgnoreTheExtensionsCase)
{
    const QString folder = pen()->getPathForAllMyPens();
    // Both sides go through absolutePath so that a trailing slash or a different spelling of the
    // folder does not matter.
    EXPECT_EQ(QDir(folder).absolutePath(), QDir(root.path() + "/pen/100").absolutePath());
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_EQ(pen()->getPathForThisPen("soft"), root.path() + "/pen/100/soft.brush");
    // The folder number comes from the renderer's kind, 100 for the pen and 101 for the brush, so
    // the same preset name can exist once for each.
    EXPECT_EQ(brush()->getPathForThisPen("soft"), root.path() + "/pen/101/soft.brush");

    writeText(folder + "/a.brush", "{}");
    writeText(folder + "/B.Brush", "{}");
    writeText(folder + "/c.txt", "{}");
    // "B.Brush" counts in spite of its capital and c.txt is left out. The order ignores case as
    // well; by character code "B" would come before "a".
    EXPECT_EQ(pen()->getPenNameList(), QStringList({"a", "B"}));
    EXPECT_TRUE(brush()->getPenNameList().isEmpty());
}

TEST_F(PenPresets, ShippedPresetsAreListedWithTheUsersAndNeverWritten)
{
    const QString shippedFolder = shipped.path() + "/pen/100";
    ASSERT_TRUE(QDir().mkpath(shippedFolder));
    writeText(shippedFolder + "/Ink.brush", "{\"width\": 6}");
    writeText(shippedFolder + "/Chalk.brush", "{\"width\": 9}");
    writeText(pen()->getPathForThisPen("mine"), "{\"width\": 2}");
    // Names from both folders are merged into one sorted list.
    EXPECT_EQ(pen()->getPenNameList(), QStringList({"Chalk", "Ink", "mine"}));

    // A shipped preset loads from beside the program.
    EXPECT_EQ(pen()->getPathToReadPen("Ink"), shippedFolder + "/Ink.brush");
    ASSERT_TRUE(pen()->importPenSettingsFromFile(pen()->getPathToReadPen("Ink")));
    EXPECT_FLOAT_EQ(pen()->pen->width, 6);

    // Saving under a shipped name writes the user's copy, which then wins;
    // the shipped file stays as it was.
    pen()->pen->width = 3;
    // getPathForThisPen always gives the user's folder, even for a name that so far exists only
    // among the shipped presets.
    ASSERT_TRUE(pen()->exportPenSettingsToFile(pen()->getPathForThisPen("Ink")));
    EXPECT_EQ(pen()->getPathToReadPen("Ink"), root.path() + "/pen/100/Ink.brush");
    EXPECT_EQ(readJson(shippedFolder + "/Ink.brush").value("width").toDouble(), 6.0);
    // "Ink" is now in both folders but must be listed once.
    EXPECT_EQ(pen()->getPenNameList(), QStringList({"Chalk", "Ink", "mine"}));
    // A name found in neither folder gives the user's path, where loading then fails because there
    // is no file.
    EXPECT_EQ(pen()->getPathToReadPen("absent"), pen()->getPathForThisPen("absent"));
}

TEST_F(PenPresets, FreeHandAndPointClickPenShareTheirPresets)
{
    // Saved through one tool and listed through the other, which works because both resolve to the
    // same folder.
    ASSERT_TRUE(freeHandPen()->exportPenSettingsToFile(freeHandPen()->getPathForThisPen("ink")));
    EXPECT_TRUE(pen()->getPenNameList().contains("ink"));
}

TEST_F(PenPresets, PresetHoldsThePenColoursAndSample)
{
    // Twelve different values, so that a swapped channel or colour shows up as a wrong number.
    pen()->foregroundColor = QColor(1, 2, 3, 4);
    pen()->fillColor = QColor(5, 6, 7, 8);
    pen()->pen->color = QColor(9, 10, 11, 12);
    pen()->pen->width = 2.5f;
    const QString path = pen()->getPathForThisPen("full");
    ASSERT_TRUE(pen()->exportPenSettingsToFile(path));

    const QJsonObject stored = readJson(path);
    const int expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    int i = 0;
    // The prefixes stand for the foreground, the fill and the pen's own colour, in the order the
    // values were set. A missing key reads as -1, which no channel can be.
    for (const char* prefix : {"f_", "b_", "p_"})
        for (const char* channel : {"r", "g", "b", "a"})
            EXPECT_EQ(stored.value(QString(prefix) + channel).toInt(-1), expected[i++]) << prefix << channel;
    EXPECT_DOUBLE_EQ(stored.value("width").toDouble(), 2.5);
    EXPECT_TRUE(stored.contains("isOpaque"));
    EXPECT_FALSE(stored.value("sample").toString().isEmpty());

    // Everything is overwritten first, so the values checked after loading can only come from the
    // file.
    pen()->foregroundColor = Qt::white;
    pen()->fillColor = Qt::white;
    pen()->pen->color = Qt::white;
    pen()->pen->width = 1;
    ASSERT_TRUE(pen()->importPenSettingsFromFile(path));
    EXPECT_EQ(pen()->foregroundColor, QColor(1, 2, 3, 4));
    EXPECT_EQ(pen()->fillColor, QColor(5, 6, 7, 8));
    EXPECT_EQ(pen()->pen->color, QColor(9, 10, 11, 12));
    EXPECT_FLOAT_EQ(pen()->pen->width, 2.5f);
}

TEST_F(PenPresets, MissingColourKeysGiveTransparentBlackAndBadTextChangesNothing)
{
    const QString bare = pen()->getPathForThisPen("bare");
    writeText(bare, "{\"width\": 3}");
    ASSERT_TRUE(pen()->importPenSettingsFromFile(bare));
    // Missing colours are not left as they were: each channel, alpha included, falls back to 0.
    EXPECT_EQ(pen()->foregroundColor, QColor(0, 0, 0, 0));
    EXPECT_EQ(pen()->fillColor, QColor(0, 0, 0, 0));
    EXPECT_EQ(pen()->pen->color, QColor(0, 0, 0, 0));

    pen()->fillColor = QColor(40, 50, 60);
    const QString broken = pen()->getPathForThisPen("broken");
    writeText(broken, "not json at all");
    // Unreadable text still counts as loaded and merely changes nothing. Only a file that is not
    // there gives false, as checked below.
    EXPECT_TRUE(pen()->importPenSettingsFromFile(broken));
    EXPECT_EQ(pen()->fillColor, QColor(40, 50, 60));

    EXPECT_FALSE(pen()->importPenSettingsFromFile(pen()->getPathForThisPen("absent")));
}

TEST_F(PenPresets, ExportReplacesTheOldPresetWhole)
{
    const QString path = pen()->getPathForThisPen("again");
    writeText(path, "{\"leftover\": 1, \"f_r\": 200}");
    pen()->foregroundColor = QColor(7, 7, 7);
    ASSERT_TRUE(pen()->exportPenSettingsToFile(path));
    const QJsonObject stored = readJson(path);
    // The file is rewritten rather than merged with its old content: the unknown key is gone and
    // f_r goes from 200 to 7.
    EXPECT_FALSE(stored.contains("leftover"));
    EXPECT_EQ(stored.value("f_r").toInt(), 7);
    EXPECT_EQ(QDir(pen()->getPathForAllMyPens()).entryList(QDir::Files), QStringList({"again.brush"}))
        << "no temporary file is left behind";
}

TEST_F(PenPresets, ReadOnlyPresetsLoad)
{
    const QString path = pen()->getPathForThisPen("locked");
    writeText(path, "{\"width\": 4}");
    // Without write permission, loading works only if the file is opened for reading alone.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    EXPECT_TRUE(pen()->importPenSettingsFromFile(path));
    EXPECT_FLOAT_EQ(pen()->pen->width, 4);
}

TEST_F(PenPresets, NamesThatAreNotPlainFileNamesAreRefused)
{
    for (const QString& name : {QString("../escape"), QString("a/b"), QString("a\\b"), QString(".hidden"),
                                QString(".."), QString(""), QString("  ")}) {
        EXPECT_FALSE(C2DMeshRender::IsValidPenName(name)) << name.toStdString();
        // An empty path is how a bad name is refused. Passed on to the export it makes that fail
        // too, so callers need no check of their own.
        EXPECT_TRUE(pen()->getPathForThisPen(name).isEmpty()) << name.toStdString();
        EXPECT_FALSE(pen()->exportPenSettingsToFile(pen()->getPathForThisPen(name)));
    }
    // This is where "../escape" would end up when resolved from the folder pen/100.
    EXPECT_FALSE(QFile::exists(root.path() + "/pen/escape.brush"));
    // Spaces and dots inside a name are allowed; only a leading dot or a blank name is refused.
    EXPECT_TRUE(C2DMeshRender::IsValidPenName("Soft round 2.0"));
}

TEST_F(PenPresets, TextureNamesTravelAsUtf8WhateverTheLocale)
{
    // The first two characters do not exist in ISO-8859-1, and é has different bytes there than in
    // UTF-8, so any step through the locale's codec would damage the name.
    const QString name = QString::fromUtf8("筆刷 é");
    auto* texture = new CTexture(name);
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::black);
    texture->setImage(image);
    area->makeCurrent();
    area->drawn->replaceOrAddTexture(texture);
    pen()->pen->texture = texture;
    pen()->pen->textureName = name;
    const QString path = pen()->getPathForThisPen("utf8");
    ASSERT_TRUE(pen()->exportPenSettingsToFile(path));

    QTextCodec* saved = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    // With the pointer cleared, loading has to find the texture again by the name stored in the
    // preset.
    pen()->pen->texture = nullptr;
    const bool loaded = pen()->importPenSettingsFromFile(path);
    // Restored before the assertions, because a failing one returns from the test and would leave
    // the changed codec to all later tests.
    QTextCodec::setCodecForLocale(saved);
    ASSERT_TRUE(loaded);
    ASSERT_NE(pen()->pen->texture, nullptr);
    EXPECT_EQ(pen()->pen->texture->name, name);
    // The pen must point at the texture the document already holds, not at a second one of the
    // same name.
    EXPECT_EQ(area->drawn->findTexture(name), pen()->pen->texture);
}

// The parameter is the pen width.
class PenSample : public PenPresets, public ::testing::WithParamInterface<float>
{
};

TEST_P(PenSample, PenNatureSampleIs300By90AtAnyWidth)
{
    pen()->pen->width = GetParam();
    // The sample is drawn with a temporary object, so the count is taken first to show that it is
    // removed again.
    const int objects = frame()->getCount();
    const QImage sample = pen()->renderPenSample();
    EXPECT_EQ(sample.size(), QSize(300, 90));
    EXPECT_EQ(frame()->getCount(), objects) << "the zigzag object is gone again";
    // The document must keep its own size, even though the sample is only 300 wide.
    EXPECT_EQ(area->drawn->width, 1920);
    int inked = 0;
    for (int y = 0; y < sample.height(); ++y)
        for (int x = 0; x < sample.width(); ++x)
            inked += qAlpha(sample.pixel(x, y)) > 0;
    EXPECT_GT(inked, 100) << "the stroke shows in the sample";
}

// Includes a pen thinner than one pixel, which must still leave a visible stroke.
INSTANTIATE_TEST_SUITE_P(Widths, PenSample, ::testing::Values(0.5f, 1.0f, 6.0f));

TEST_F(PenPresets, LibraryListsPresetsWithTheirSamplesAndPicksByDoubleClick)
{
    {
        // With no presets saved yet there are no rows, and no sample is picked until a row is
        // double-clicked. The block ends this dialog before the presets are written.
        CPenSelectionDialog empty(pen(), nullptr);
        EXPECT_EQ(empty.getTableWidget()->rowCount(), 0);
        EXPECT_EQ(empty.getPenSampleWidget(), nullptr);
    }
    ASSERT_TRUE(pen()->exportPenSettingsToFile(pen()->getPathForThisPen("first")));
    writeText(pen()->getPathForThisPen("no sample"), "{\"width\": 2}");

    CPenSelectionDialog dialog(pen(), nullptr);
    EXPECT_EQ(dialog.windowTitle(), QString("Brush library"));
    QTableWidget* table = dialog.getTableWidget();
    // Both presets get a row, so row numbers still match the sorted names when one of them has no
    // sample to show.
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->rowHeight(0), 90);
    EXPECT_EQ(table->rowHeight(1), 0) << "a preset without a readable sample gets a row of height 0";

    // Row 0 is "first", which sorts before "no sample". The double click is what sets the picked
    // sample widget.
    dialog.onCellDoubleClicked(0, 0);
    ASSERT_NE(dialog.getPenSampleWidget(), nullptr);
    EXPECT_EQ(dialog.getPenSampleWidget()->getName(), QString("first"));
}
