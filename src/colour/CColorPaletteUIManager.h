#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include "colour/CColorInPaletteCollection.h"
#include "colour/CColorPaletteWidget.h"

class QComboBox;

// The single manager of the named palettes: it shows one palette at a time
// in the first palette grid (which shares its cells with every grid), keeps
// every panel's palette combo box in step with the list of palettes, and
// reads and writes them all in "palettes.json" in the per-user
// configuration folder.
class CColorPaletteUIManager : public QObject
{
    Q_OBJECT

public:
    // oldPath: the palette file of former versions, moved into the per-user
    // folder once when that folder has none.
    explicit CColorPaletteUIManager(QString oldPath, QObject* parent = nullptr);
    ~CColorPaletteUIManager() override;

    virtual bool loadColorPalettes();
    virtual bool saveColorPalettes();
    virtual bool addNewColorPalette(QString name, bool newFresh);
    virtual bool removeCurrentColorPalette();
    virtual bool loadColorPaletteToWidget(int index);

    void clearAllPalettes();

    // Registration by the tool settings panels, before or after the
    // palettes were read.
    void addComboBox(QComboBox* comboBox);
    void addPaletteWidget(CColorPaletteWidget* grid);

    const QVector<CColorInPaletteCollection*>& getPalettes() const { return palettes; }
    QString getPaletteFileName() const { return paletteFileName; }
    // What the user is to be told about a palette file that exists but
    // could not be read: given once per run, empty after that and while the
    // file reads well.
    QString takeFileProblem();

    // Parses the palette file's text into palettes of columns x rows cells,
    // in the order of their numbered keys. False, with nothing read, for a
    // text that is no JSON document; a JSON text whose root is no object
    // gives no palettes. The caller owns what is returned.
    static bool ParsePaletteFile(const QByteArray& text, int columns, int rows,
                                 QVector<CColorInPaletteCollection*>& palettes);
    // The palette file's text for these palettes.
    static QByteArray SerializePalettes(const QVector<CColorInPaletteCollection*>& palettes);

private:
    CColorPaletteWidget* firstGrid() const;
    QVector<QComboBox*> comboBoxList() const;
    bool hasGridAndComboBox() const;
    void addRowToComboBoxes(const QString& name);
    // Fills the first grid with the named colours and lists one palette
    // "Default Palette"; written to the file only when asked.
    void buildDefaultPalette(bool write);
    // The default palette stands in for a file that could not be read; the
    // file stays as it is until a palette is changed.
    void standInForUnreadableFile();
    // Every grid shows the first grid's cells, which are held as the cells
    // shown.
    void showFirstGridEverywhere();

    QVector<CColorInPaletteCollection*> palettes;
    QVector<QPointer<QComboBox>> comboBoxes;
    QVector<QPointer<CColorPaletteWidget>> grids;
    // The cells the grids show since a palette was last shown; they outlive
    // the grids' own tables, which a grid made later replaces.
    CColorPaletteWidget::CellTable shownCells;
    QString paletteFileName;
    bool fileUnreadable = false;
    bool fileProblemTold = false;
};
