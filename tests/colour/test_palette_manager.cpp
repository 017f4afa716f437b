/*
 * Checks the palette manager by what it leaves in the combo boxes, in the grids and in the JSON
 * file. The file is one object whose keys are palette numbers, each with an array around a single
 * object that holds the name and the cells. The grids share one set of cells, apart from the
 * stored palettes, so an edit reaches a palette when it is saved and is lost when another palette
 * is loaded. Loading comes first in nearly every test, as it fills the boxes and grids.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "ColourTestSupport.h"

namespace {

// Takes the single object inside the array stored under key. A missing key, or text that is not
// JSON, gives an empty value at each step, so the checks fail without a crash.
QJsonObject paletteObject(const QByteArray& text, const QString& key)
{
    return QJsonDocument::fromJson(text).object().value(key).toArray().first().toObject();
}

} // namespace

TEST(PaletteStore, WithoutAFileShowsAndWritesTheDefaultPaletteOfNamedColours)
{
    PaletteStoreFixture store;
    ASSERT_TRUE(store.manager->loadColorPalettes());
    EXPECT_EQ(store.comboItems(0), QStringList{"Default Palette"});
    EXPECT_EQ(store.comboItems(1), QStringList{"Default Palette"});
    const QStringList names = QColor::colorNames();
    // The 60 cells are 4 rows of 15, read row by row, and take the first 60 names in QColor's own
    // order.
    const QVector<QColor> shown = store.grid()->getColorsAsAVector();
    ASSERT_EQ(shown.size(), 60);
    for (int k = 0; k < 60; ++k)
        EXPECT_EQ(shown[k], QColor(names[k])) << k;
    // Every grid holds the very same cells.
    EXPECT_EQ(store.grid(0)->getColorAtCell(3, 2), store.grid(1)->getColorAtCell(3, 2));

    const QByteArray text = store.fileText();
    ASSERT_FALSE(text.isEmpty());
    const QJsonObject root = QJsonDocument::fromJson(text).object();
    EXPECT_EQ(root.keys(), QStringList{"0"});
    const QJsonObject palette = paletteObject(text, "0");
    EXPECT_EQ(palette.value("name").toString(), "Default Palette");
    EXPECT_EQ(palette.size(), 61);   // the name and 60 cells, no names
    EXPECT_EQ(palette.value("0").toString(), QColor(names[0]).name());
    EXPECT_EQ(palette.value("59").toString(), QColor(names[59]).name());
}

TEST(PaletteStore, WritesCellsRowByRowWithNamesOnlyForNamedColours)
{
    PaletteStoreFixture store;
    ASSERT_TRUE(store.manager->loadColorPalettes());
    CColorPaletteWidget* grid = store.grid();
    grid->reset();
    // Keys are row * 15 + column: this cell is written under 1, and column 0 of row 1 under 15.
    // The stored form is #rrggbb, which has no place for alpha.
    grid->getColorAtCell(1, 0)->color = QColor(255, 0, 0, 128);   // alpha is not stored
    grid->getColorAtCell(1, 0)->name = "Red";
    grid->getColorAtCell(0, 1)->color = QColor(135, 206, 235);
    grid->getColorAtCell(2, 0)->name = "Ghost";   // an empty cell's name is not stored
    ASSERT_TRUE(store.manager->saveColorPalettes());

    const QByteArray text = store.fileText();
    EXPECT_TRUE(text.contains("\n    \"0\": ["));   // indented form
    const QJsonObject palette = paletteObject(text, "0");
    EXPECT_EQ(palette.value("1").toString(), "#ff0000");
    EXPECT_EQ(palette.value("1_name").toString(), "Red");
    EXPECT_EQ(palette.value("15").toString(), "#87ceeb");
    EXPECT_FALSE(palette.contains("15_name"));
    EXPECT_EQ(palette.value("0").toString(), "");
    EXPECT_FALSE(palette.contains("2_name"));
    EXPECT_EQ(palette.size(), 62);
}

struct ReadingCase
{
    const char* what;
    QByteArray file;
    QStringList palettes;
    // Counted row by row, 15 to a row; -1 skips the check of a cell. An invalid color beside it
    // means the cell must be empty.
    int cell;
    QColor color;
    QString name;
};

class PaletteFileReading : public ::testing::TestWithParam<ReadingCase>
{
};

TEST_P(PaletteFileReading, ReadsHandMadeFiles)
{
    const ReadingCase& c = GetParam();
    PaletteStoreFixture store;
    PaletteStoreFixture::writeFile(c.file);
    ASSERT_TRUE(store.manager->loadColorPalettes()) << c.what;
    EXPECT_EQ(store.comboItems(), c.palettes) << c.what;
    if (c.cell >= 0) {
        const CColorInPalette* cell = store.grid()->getColorAtCell(c.cell % 15, c.cell / 15);
        EXPECT_EQ(cell->color, c.color) << c.what;
        EXPECT_EQ(cell->color.isValid(), c.color.isValid()) << c.what;
        EXPECT_EQ(cell->name, c.name) << c.what;
    }
    // This holds even for foreign content, where the default palette is offered; a missing file,
    // by contrast, is written on loading.
    EXPECT_EQ(store.fileText(), c.file) << c.what << ": reading never rewrites the file";
}

// The first object has two members, so the reader stops counting cells before it gets to key 5. In
// #80ff0000 the leading 80 is the alpha, 128, and #0f0 is short for #00ff00. Keys are ordered as
// numbers, 0, 2, 10, where text order would put 10 before 2; x is no number and is skipped, and
// the empty object gives a palette without a name. [1, 2, 3] is valid JSON but no object: loading
// succeeds with the default, whereas broken JSON makes it return false.
INSTANTIATE_TEST_SUITE_P(
    Quirks, PaletteFileReading,
    ::testing::Values(
        ReadingCase{"cells counted by members", R"({"0": [{"name": "A", "5": "#ff0000"}]})", {"A"}, 5, QColor(), ""},
        ReadingCase{"alpha kept in memory", R"({"0": [{"name": "A", "0": "#80ff0000", "0_name": "Half"}]})",
                    {"A"}, 0, QColor(255, 0, 0, 128), "Half"},
        ReadingCase{"keyword and short forms", R"({"0": [{"name": "K", "0": "red", "1": "#0f0"}]})", {"K"}, 1,
                    QColor(0, 255, 0), ""},
        ReadingCase{"numeric order of keys",
                    R"({"10": [{"name": "ten"}], "2": [{"name": "two"}], "x": [{"name": "skip"}], "0": [{}]})",
                    {"", "two", "ten"}, -1, QColor(), ""},
        ReadingCase{"duplicate names kept", R"({"0": [{"name": "Same"}], "1": [{"name": "Same"}]})",
                    {"Same", "Same"}, -1, QColor(), ""},
        ReadingCase{"foreign JSON: default offered", R"([1, 2, 3])", {"Default Palette"}, 0,
                    QColor(QColor::colorNames().first()), ""}));

TEST(PaletteStore, ADamagedFileIsKeptUntilThePaletteChangesAndTheDefaultStaysUsable)
{
    PaletteStoreFixture store;
    // Cut off inside a string, so it does not parse. Loading must return false, yet fill the boxes
    // and grids with the default and leave these bytes alone.
    const QByteArray damaged("{\"0\": [{\"name\": \"Mine\", \"0\": \"#ff00");
    PaletteStoreFixture::writeFile(damaged);
    EXPECT_FALSE(store.manager->loadColorPalettes());
    EXPECT_EQ(store.comboItems(), QStringList{"Default Palette"});
    EXPECT_EQ(store.grid()->getColorAtCell(0, 0)->color, QColor(QColor::colorNames().first()));
    EXPECT_EQ(store.fileText(), damaged);
    // The user is told once, with the file named, however often it is read.
    const QString problem = store.manager->takeFileProblem();
    EXPECT_TRUE(problem.contains(store.manager->getPaletteFileName())) << problem.toStdString();
    EXPECT_TRUE(problem.contains("could not be read")) << problem.toStdString();
    EXPECT_TRUE(problem.contains("until you change a palette")) << problem.toStdString();
    EXPECT_FALSE(store.manager->loadColorPalettes());
    // takeFileProblem hands the message over and clears it, and reading the same damaged file
    // again must not raise a new one.
    EXPECT_EQ(store.manager->takeFileProblem(), QString());

    // The first change writes the file anew: the default goes under 0 and the new palette under 1,
    // in place of the damaged text.
    ASSERT_TRUE(store.manager->addNewColorPalette("Fresh", true));
    const QJsonObject root = QJsonDocument::fromJson(store.fileText()).object();
    EXPECT_EQ(root.keys(), (QStringList{"0", "1"}));
    EXPECT_EQ(paletteObject(store.fileText(), "1").value("name").toString(), "Fresh");
}

TEST(PaletteStore, AFileThatReadsWellOrIsMissingIsNoProblem)
{
    // The null array stands for a missing file and is not written; isNull tells it from a file
    // that is merely empty.
    for (const QByteArray& text : {QByteArray(), QByteArray(R"({"0": [{"name": "Mine"}]})")}) {
        PaletteStoreFixture store;
        if (!text.isNull())
            PaletteStoreFixture::writeFile(text);
        EXPECT_TRUE(store.manager->loadColorPalettes());
        EXPECT_EQ(store.manager->takeFileProblem(), QString()) << text.constData();
    }
}

TEST(PaletteStore, TwelvePalettesComeBackInTheirOrder)
{
    PaletteStoreFixture store;
    ASSERT_TRUE(store.manager->loadColorPalettes());
    QStringList expected{"Default Palette"};
    // Eleven more palettes take the keys up to 11. QJsonObject sorts its keys as text, with 10 and
    // 11 before 2, so the order survives only if the keys are read as numbers.
    for (int i = 1; i < 12; ++i) {
        store.manager->addNewColorPalette(QString("P%1").arg(i), false);
        expected << QString("P%1").arg(i);
    }
    const QByteArray written = store.fileText();
    PaletteStoreFixture again(1);
    PaletteStoreFixture::writeFile(written);
    ASSERT_TRUE(again.manager->loadColorPalettes());
    EXPECT_EQ(again.comboItems(), expected);
}

TEST(PaletteStore, AddingCopiesTheGridWithItsEditsOrStartsEmpty)
{
    PaletteStoreFixture store;
    ASSERT_TRUE(store.manager->loadColorPalettes());
    store.grid()->getColorAtCell(0, 0)->color = QColor(1, 2, 3);   // not written yet

    // false copies what the grid shows, unsaved edits included, and true gives empty cells. Either
    // way the new palette is written and becomes the current one in every box.
    ASSERT_TRUE(store.manager->addNewColorPalette("Copy", false));
    EXPECT_EQ(store.comboItems(1), (QStringList{"Default Palette", "Copy"}));
    EXPECT_EQ(store.box(0)->currentIndex(), 1);
    EXPECT_EQ(store.box(1)->currentIndex(), 1);
    EXPECT_EQ(paletteObject(store.fileText(), "1").value("0").toString(), "#010203");

    ASSERT_TRUE(store.manager->addNewColorPalette("Empty", true));
    for (const QColor& color : store.grid()->getColorsAsAVector())
        EXPECT_FALSE(color.isValid());
    EXPECT_EQ(paletteObject(store.fileText(), "2").value("30").toString(), "");

    // Switching shows a palette in every grid; unsaved edits are lost.
    store.grid(1)->getColorAtCell(4, 0)->color = Qt::red;
    store.box(1)->setCurrentIndex(0);
    store.manager->loadColorPaletteToWidget(0);
    EXPECT_EQ(store.box(0)->currentIndex(), 0);
    // The edit of cell 0 went into the copy only, so the first palette still has its named colour.
    EXPECT_EQ(store.grid(0)->getColorAtCell(0, 0)->color, QColor(QColor::colorNames().first()));
    store.manager->loadColorPaletteToWidget(2);
    EXPECT_FALSE(store.grid(0)->getColorAtCell(4, 0)->color.isValid());
}

TEST(PaletteStore, RemovingPicksTheNeighbourAndTheLastOneLeavesAnEmptyDefault)
{
    PaletteStoreFixture store;
    ASSERT_TRUE(store.manager->loadColorPalettes());
    store.manager->addNewColorPalette("B", false);
    store.manager->addNewColorPalette("C", false);

    // Adding makes a palette current, so C at row 2 goes first. No row follows it, and the choice
    // moves back to row 1.
    ASSERT_TRUE(store.manager->removeCurrentColorPalette());   // C, the last
    EXPECT_EQ(store.comboItems(), (QStringList{"Default Palette", "B"}));
    EXPECT_EQ(store.box(0)->currentIndex(), 1);
    EXPECT_EQ(store.box(1)->currentIndex(), 1);

    store.manager->loadColorPaletteToWidget(0);
    ASSERT_TRUE(store.manager->removeCurrentColorPalette());   // the first
    EXPECT_EQ(store.comboItems(1), QStringList{"B"});
    EXPECT_EQ(store.box(0)->currentIndex(), 0);

    // The list is not left empty: the replacement has the default's name but 60 empty cells,
    // unlike the named colours written when there is no file.
    ASSERT_TRUE(store.manager->removeCurrentColorPalette());   // the only one
    EXPECT_EQ(store.comboItems(), QStringList{"Default Palette"});
    EXPECT_EQ(store.comboItems(1), QStringList{"Default Palette"});
    for (const QColor& color : store.grid()->getColorsAsAVector())
        EXPECT_FALSE(color.isValid());
    const QJsonObject root = QJsonDocument::fromJson(store.fileText()).object();
    EXPECT_EQ(root.keys(), QStringList{"0"});
    EXPECT_EQ(paletteObject(store.fileText(), "0").value("name").toString(), "Default Palette");
    EXPECT_EQ(paletteObject(store.fileText(), "0").value("0").toString(), "");
}

TEST(PaletteStore, MovesTheFileOfFormerVersionsIntoTheUserFolder)
{
    const QString old = QDir::temp().filePath("velumina_old_palettes.json");
    QFile::remove(old);
    {
        // Leaving the block destroys the QFile, which flushes and closes it before the manager is
        // given the path.
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"0": [{"name": "Old", "0": "#123456"}]})");
    }
    QFile::remove(CVeluminaSettings::GetApplicationColorPaletteFileName());
    PaletteStoreFixture store(1, old);
    EXPECT_FALSE(QFile::exists(old));
    ASSERT_TRUE(store.manager->loadColorPalettes());
    EXPECT_EQ(store.comboItems(), QStringList{"Old"});
    EXPECT_EQ(store.grid()->getColorAtCell(0, 0)->color, QColor("#123456"));
}

TEST(PaletteStore, DoesNothingWithoutAGridOrComboBox)
{
    QFile::remove(CVeluminaSettings::GetApplicationColorPaletteFileName());
    // The braces matter: with parentheses around QString() this line would declare a function.
    // With no grid or combo box registered, each call must return false and write nothing.
    CColorPaletteUIManager manager{QString()};
    EXPECT_FALSE(manager.loadColorPalettes());
    EXPECT_FALSE(manager.saveColorPalettes());
    EXPECT_FALSE(manager.addNewColorPalette("X", false));
    EXPECT_FALSE(manager.removeCurrentColorPalette());
    EXPECT_FALSE(manager.loadColorPaletteToWidget(0));
    EXPECT_FALSE(QFile::exists(CVeluminaSettings::GetApplicationColorPaletteFileName()));
}
