#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// The single manager of the named colour palettes shared by every panel,
// kept in "palettes.json" beside the settings file.
class CColorPaletteUIManager : public QObject
{
    Q_OBJECT

public:
    struct Palette
    {
        QString name;
        QList<QColor> colors;   // an invalid colour is an empty cell
    };

    explicit CColorPaletteUIManager(QObject* parent = nullptr);
    ~CColorPaletteUIManager() override;

    // The palette file's full path.
    static QString GetPaletteFileName();

    // Reads the palette file into the shared palettes. A missing file
    // leaves the list empty; an unreadable or malformed one is reported and
    // leaves the palettes as they were. Returns whether palettes were read.
    bool loadColorPalettes();

    const QList<Palette>& getPalettes() const { return palettes; }
    QStringList getPaletteNames() const;

private:
    QList<Palette> palettes;
};
