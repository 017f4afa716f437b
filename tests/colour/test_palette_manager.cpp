#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "colour/CColorPaletteUIManager.h"

namespace {

void writePaletteFile(const QByteArray& content)
{
    const QString path = CColorPaletteUIManager::GetPaletteFileName();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

} // namespace

TEST(PaletteManager, ReadsNamedPalettesAndKeepsThemOnABadFile)
{
    QFile::remove(CColorPaletteUIManager::GetPaletteFileName());
    CColorPaletteUIManager manager;
    EXPECT_FALSE(manager.loadColorPalettes());
    EXPECT_TRUE(manager.getPalettes().isEmpty());

    writePaletteFile(R"({"palettes": [{"name": "Warm", "colors": ["#ff0000", "", "#80ff8000"]},
                                      {"name": "Empty", "colors": []}]})");
    ASSERT_TRUE(manager.loadColorPalettes());
    EXPECT_EQ(manager.getPaletteNames(), (QStringList{"Warm", "Empty"}));
    const CColorPaletteUIManager::Palette& warm = manager.getPalettes().first();
    ASSERT_EQ(warm.colors.size(), 3);
    EXPECT_EQ(warm.colors[0], QColor(255, 0, 0));
    EXPECT_FALSE(warm.colors[1].isValid());   // an empty cell
    EXPECT_EQ(warm.colors[2].alpha(), 0x80);

    for (const QByteArray& bad : {QByteArray("{\"palettes\": [ {\"name\": "), QByteArray("[1, 2]"), QByteArray()}) {
        writePaletteFile(bad);
        EXPECT_FALSE(manager.loadColorPalettes());
        EXPECT_EQ(manager.getPaletteNames(), (QStringList{"Warm", "Empty"}));
    }
    QFile::remove(CColorPaletteUIManager::GetPaletteFileName());
}
