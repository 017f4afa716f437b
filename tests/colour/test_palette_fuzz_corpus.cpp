// Replays the palette file fuzzing corpus, and every input that once broke
// the reader, through the reader and through the palette store.
#include <gtest/gtest.h>

#include <QDirIterator>

#include "ColourTestSupport.h"
#include "support/LeakCheck.h"
#include "support/TestPaths.h"

namespace {

// Sorted because QDirIterator promises no order, so the inputs run in the same sequence
// everywhere.
QStringList paletteInputs()
{
    QStringList files;
    for (const QString& folder : {QString("corpus/palette"), QString("regressions/palette")}) {
        QDirIterator it(testDataPath() + "/../../fuzz/" + folder, QDir::Files);
        while (it.hasNext())
            files.append(it.next());
    }
    files.sort();
    return files;
}

} // namespace

TEST(PaletteFuzzCorpus, EveryInputIsReadOrRefusedAndTheDefaultStaysUsable)
{
    const QStringList files = paletteInputs();
    // Without a minimum, a wrong path would give an empty list and the test would pass without
    // reading anything.
    ASSERT_GE(files.size(), 5);
    for (const QString& name : files) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(name);
        const QByteArray bytes = file.readAll();
        // Lives until the end of the iteration, so it also spans the second parse and the store's
        // load.
        const LeakCheckPause qtParserFault(repeatsAJsonKey(name));

        QVector<CColorInPaletteCollection*> palettes;
        if (CColorPaletteUIManager::ParsePaletteFile(bytes, 15, 4, palettes)) {
            QVector<CColorInPaletteCollection*> again;
            // What was accepted must survive being written and read again, with the same number of
            // palettes and the same names; colours are not compared.
            ASSERT_TRUE(CColorPaletteUIManager::ParsePaletteFile(CColorPaletteUIManager::SerializePalettes(palettes),
                                                                 15, 4, again));
            ASSERT_EQ(again.size(), palettes.size()) << qPrintable(name);
            for (int i = 0; i < palettes.size(); ++i)
                EXPECT_EQ(again[i]->name, palettes[i]->name) << qPrintable(name);
            qDeleteAll(again);
        }
        // Stands outside the condition, so entries left in the list by a refused file are freed
        // too.
        qDeleteAll(palettes);

        PaletteStoreFixture store(1);
        PaletteStoreFixture::writeFile(bytes);
        store.manager->loadColorPalettes();
        EXPECT_GE(store.box()->count(), 1) << qPrintable(name);
        // With no palettes loaded the box still offers one entry.
        EXPECT_EQ(store.box()->count(), std::max<int>(1, store.manager->getPalettes().size())) << qPrintable(name);
        EXPECT_EQ(store.fileText(), bytes) << qPrintable(name) << ": loading never rewrites the file";
    }
}
