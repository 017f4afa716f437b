// libFuzzer target: the palette file reader ("palettes.json").
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "colour/CColorPaletteUIManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    QVector<CColorInPaletteCollection*> palettes;
    if (CColorPaletteUIManager::ParsePaletteFile(text, 15, 4, palettes)) {
        // What was read is written and read back the same.
        QVector<CColorInPaletteCollection*> again;
        CColorPaletteUIManager::ParsePaletteFile(CColorPaletteUIManager::SerializePalettes(palettes), 15, 4, again);
        if (again.size() != palettes.size())
            __builtin_trap();
        qDeleteAll(again);
    }
    qDeleteAll(palettes);
    return 0;
}
