/*
 * Keeps the list of palettes, the rows of the combo boxes and the cells of the grids in step, and
 * moves the palettes to and from a JSON file. A row's index in the boxes is the palette's index in
 * the list, so both change together. Cells are copied between palette and grid: an edit stays in
 * the grid until saveColorPalettes copies it into the current palette and writes the file. A grid
 * must be registered before loadColorPalettes can work, and a box as well before palettes can be
 * added, removed or shown. Boxes are changed with their signals blocked.
 */
#include "colour/CColorPaletteUIManager.h"

#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSignalBlocker>
#include <algorithm>

#include "colour/CColorPaletteWidget.h"
#include "document/CVeluminaSettings.h"

namespace {

// A palette file larger than this is not a palette file.
constexpr qint64 MaxPaletteFileSize = 16 * 1024 * 1024;

// The root's members in ascending numeric order of their keys; keys that
// are no decimal numbers are not palettes and are skipped.
QStringList paletteKeysInOrder(const QJsonObject& root)
{
    // QJsonObject gives its keys in text order, where "10" comes before "2"; sorting by number
    // restores the palettes' own order.
    QVector<QPair<qulonglong, QString>> numbered;
    for (const QString& key : root.keys()) {
        // toULongLong alone would also take a sign or surrounding spaces, so the characters are
        // checked as well. Its ok flag drops numbers too large for 64 bits.
        const bool digits = !key.isEmpty() && std::all_of(key.begin(), key.end(), [](QChar c) {
            return c >= '0' && c <= '9';
        });
        bool ok = false;
        const qulonglong position = key.toULongLong(&ok);
        if (digits && ok)
            numbered.append({position, key});
    }
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList keys;
    for (const auto& entry : numbered)
        keys.append(entry.second);
    return keys;
}

} // namespace

CColorPaletteUIManager::CColorPaletteUIManager(QString oldPath, QObject* parent)
    : QObject(parent)
{
    // Only the path is settled here; the palettes are read by loadColorPalettes, once a grid is
    // registered.
    const QString path = CVeluminaSettings::GetApplicationColorPaletteFileName();
    if (QFile::exists(path)) {
        qDebug("Color palette file was ok! [%s]", qPrintable(path));
    } else {
        qDebug("Color palette file will be corrected [%s]", qPrintable(path));
        if (!oldPath.isEmpty() && QFile::exists(oldPath)) {
            if (QFile::copy(oldPath, path)) {
                qDebug("Color palette file is ok now!");
                // The old file goes only after a successful copy, so a failed copy loses nothing.
                QFile::remove(oldPath);
            } else {
                qDebug("Color palette file is blank and ok now");
            }
        }
    }
    paletteFileName = path;
}

CColorPaletteUIManager::~CColorPaletteUIManager()
{
    clearAllPalettes();
}

void CColorPaletteUIManager::clearAllPalettes()
{
    // The boxes keep their rows, so a caller that goes on using them must clear those too, as
    // loadColorPalettes does.
    qDeleteAll(palettes);
    palettes.clear();
}

// A panel is made when its tool is first chosen, often after the palettes
// were read: its box then lists them at once, on the row the others show.
void CColorPaletteUIManager::addComboBox(QComboBox* comboBox)
{
    if (!comboBox)
        return;
    // Taken before the new box is appended, so that first() is a box already showing the current
    // row and not the new one itself.
    const QVector<QComboBox*> others = comboBoxList();
    comboBoxes.append(comboBox);
    if (palettes.isEmpty())
        return;
    const QSignalBlocker blocker(comboBox);
    comboBox->clear();
    for (const CColorInPaletteCollection* palette : palettes)
        comboBox->addItem(palette->name);
    comboBox->setCurrentIndex(others.isEmpty() ? 0 : others.first()->currentIndex());
}

// Making and sizing a grid gives every grid fresh empty cells; a grid made
// after a palette was shown brings the shown cells back, edits not yet
// written included, into every grid, its own as well.
void CColorPaletteUIManager::addPaletteWidget(CColorPaletteWidget* grid)
{
    if (!grid)
        return;
    // The grid is held by a QPointer and stays owned by its panel.
    grids.append(grid);
    CColorPaletteWidget* first = firstGrid();
    if (shownCells.isEmpty() || !first)
        return;
    for (const auto& row : shownCells)
        for (const QSharedPointer<CColorInPalette>& cell : row)
            if (CColorInPalette* target = first->getColorAtCell(cell->column, cell->row)) {
                target->color = cell->color;
                target->name = cell->name;
            }
    showFirstGridEverywhere();
}

void CColorPaletteUIManager::showFirstGridEverywhere()
{
    // Callers make sure that a grid exists, as the pointer is used unchecked.
    CColorPaletteWidget* first = firstGrid();
    first->applyColorToAll();
    shownCells = first->getColors();
}

CColorPaletteWidget* CColorPaletteUIManager::firstGrid() const
{
    // Entries of destroyed grids turn null and stay in the list, so the first living grid takes
    // over the role.
    for (const QPointer<CColorPaletteWidget>& grid : grids)
        if (grid)
            return grid;
    return nullptr;
}

QVector<QComboBox*> CColorPaletteUIManager::comboBoxList() const
{
    QVector<QComboBox*> list;
    for (const QPointer<QComboBox>& box : comboBoxes)
        if (box)
            list.append(box);
    return list;
}

bool CColorPaletteUIManager::hasGridAndComboBox() const
{
    return firstGrid() && !comboBoxList().isEmpty();
}

void CColorPaletteUIManager::addRowToComboBoxes(const QString& name)
{
    for (QComboBox* box : comboBoxList()) {
        // Adding a row to an empty box makes it current, which would otherwise emit a change
        // signal in the middle of an update.
        const QSignalBlocker blocker(box);
        box->addItem(name);
    }
}

// ---------------------------------------------------------------------------
// The file

bool CColorPaletteUIManager::ParsePaletteFile(const QByteArray& text, int columns, int rows,
                                              QVector<CColorInPaletteCollection*>& palettes)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (document.isNull())
        return false;
    const QJsonObject root = document.object();
    const int cellCount = qMax(0, columns) * qMax(0, rows);
    for (const QString& key : paletteKeysInOrder(root)) {
        const QJsonArray array = root.value(key).toArray();
        const QJsonObject object = array.isEmpty() ? QJsonObject() : array.first().toObject();
        auto* palette = new CColorInPaletteCollection(object.value("name").toString());
        palette->create(columns, rows);
        // The member count also includes the name and the "_name" entries, so it is only an upper
        // bound. With a name and colours 0 and 1 it is 3, and k = 2 finds no member and leaves an
        // empty cell. A width of zero gives cellCount 0, which keeps the divisions below from
        // running.
        const int limit = qMin(object.size(), cellCount);
        for (int k = 0; k < limit; ++k) {
            // Cells are numbered row by row: with 12 columns, number 13 is column 1 of row 1.
            CColorInPalette* cell = palette->getColorAtCell(k % columns, k / columns);
            if (!cell)
                break;
            QColor color;
            // A missing or unknown colour name gives an invalid colour, the mark of an empty cell.
            color.setNamedColor(object.value(QString::number(k)).toString());
            cell->color = color;
            cell->name = object.value(QString::number(k) + "_name").toString();
        }
        palettes.append(palette);
    }
    return true;
}

QByteArray CColorPaletteUIManager::SerializePalettes(const QVector<CColorInPaletteCollection*>& palettes)
{
    QJsonObject root;
    for (int i = 0; i < palettes.size(); ++i) {
        const CColorInPaletteCollection* palette = palettes.at(i);
        QJsonObject object;
        object.insert("name", palette->name);
        const int columns = palette->getColumnCount();
        for (int r = 0; r < palette->getRowCount(); ++r)
            for (int c = 0; c < columns; ++c) {
                const CColorInPalette* cell = palette->getColorAtCell(c, r);
                const QString key = QString::number(r * columns + c);
                const bool hasColor = cell && cell->color.isValid();
                // An empty cell still gets its key. The object then has at least as many members
                // as cells, and the limit in ParsePaletteFile reaches the last one.
                object.insert(key, hasColor ? cell->color.name() : QString());
                if (hasColor && !cell->name.isEmpty())
                    object.insert(key + "_name", cell->name);
            }
        root.insert(QString::number(i), QJsonArray{object});
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

void CColorPaletteUIManager::buildDefaultPalette(bool write)
{
    CColorPaletteWidget* grid = firstGrid();
    grid->loadAllColorsFromNamedColors();
    shownCells = grid->getColors();
    addRowToComboBoxes(tr("Default Palette"));
    for (QComboBox* box : comboBoxList()) {
        const QSignalBlocker blocker(box);
        // The row must be current before a save, because saveColorPalettes copies the grid into
        // the palette at the first box's index.
        box->setCurrentIndex(box->count() - 1);
    }
    auto* palette = new CColorInPaletteCollection(tr("Default Palette"));
    palette->copyFromWidget(grid);
    palettes.append(palette);
    if (write)
        saveColorPalettes();
}

bool CColorPaletteUIManager::loadColorPalettes()
{
    CColorPaletteWidget* grid = firstGrid();
    if (!grid)
        return false;
    // Palettes and rows are dropped together, before any outcome below adds new ones; edits not
    // yet saved are lost here.
    clearAllPalettes();
    for (QComboBox* box : comboBoxList()) {
        const QSignalBlocker blocker(box);
        box->clear();
    }

    QFile file(paletteFileName);
    if (!file.exists()) {
        buildDefaultPalette(true);
        return true;
    }
    // A file that cannot be used is left as it is until the user changes a
    // palette; meanwhile the default palette is offered.
    if (file.size() > MaxPaletteFileSize || !file.open(QIODevice::ReadOnly)) {
        qDebug("CColorPaletteUIManager::loadColorPalettes() - cannot read [%s]", qPrintable(paletteFileName));
        standInForUnreadableFile();
        return false;
    }
    const QByteArray text = file.readAll();
    file.close();
    if (!ParsePaletteFile(text, grid->getColumnCount(), grid->getRowCount(), palettes)) {
        qDebug("CRendererSettingsPanel::loadColorPalettes()() Error while loading document [isEmpty]");
        standInForUnreadableFile();
        return false;
    }
    // Reached only when the text parsed, so takeFileProblem has nothing to report from here on.
    fileUnreadable = false;
    if (palettes.isEmpty()) {
        qDebug("CColorPaletteUIManager::loadColorPalettes() - no palette in [%s]", qPrintable(paletteFileName));
        buildDefaultPalette(false);
        return true;
    }
    // All rows must exist before the first palette is shown, since showing it sets the boxes'
    // index.
    for (CColorInPaletteCollection* palette : palettes)
        addRowToComboBoxes(palette->name);
    loadColorPaletteToWidget(0);
    return true;
}

void CColorPaletteUIManager::standInForUnreadableFile()
{
    fileUnreadable = true;
    buildDefaultPalette(false);
}

QString CColorPaletteUIManager::takeFileProblem()
{
    // The flag is set when the text is handed out, so a second failed load in the same run gives
    // an empty string.
    if (!fileUnreadable || fileProblemTold)
        return QString();
    fileProblemTold = true;
    return tr("The palette file %1 could not be read. Velumina shows its default palette and keeps the file as "
              "it is until you change a palette.")
        .arg(QDir::toNativeSeparators(paletteFileName));
}

bool CColorPaletteUIManager::saveColorPalettes()
{
    CColorPaletteWidget* grid = firstGrid();
    const QVector<QComboBox*> boxes = comboBoxList();
    if (!grid || boxes.isEmpty())
        return false;
    // The first box speaks for all of them. With no current row the grid's cells go into no
    // palette, but the list is still written.
    const int current = boxes.first()->currentIndex();
    if (current >= 0 && current < palettes.size())
        palettes.at(current)->copyFromWidget(grid);

    // Written beside the old file and renamed over it only when complete.
    QSaveFile file(paletteFileName);
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug("CColorPaletteUIManager::saveColorPalettes() - cannot write [%s]", qPrintable(paletteFileName));
        return false;
    }
    file.write(SerializePalettes(palettes));
    // Write errors show up here: commit fails if an earlier write did, and the former file then
    // stays in place.
    if (!file.commit()) {
        qDebug("CColorPaletteUIManager::saveColorPalettes() - write failed [%s]", qPrintable(paletteFileName));
        return false;
    }
    return true;
}

bool CColorPaletteUIManager::addNewColorPalette(QString name, bool newFresh)
{
    CColorPaletteWidget* grid = firstGrid();
    if (!hasGridAndComboBox())
        return false;
    auto* palette = new CColorInPaletteCollection(name);
    palette->create(grid->getColumnCount(), grid->getRowCount());
    // Without newFresh the new palette starts as a copy of the cells now shown.
    if (newFresh)
        grid->reset();
    palette->copyFromWidget(grid);
    palettes.append(palette);
    addRowToComboBoxes(name);
    // The new row has to be current before the save, or the grid's cells would be copied into the
    // palette selected before.
    loadColorPaletteToWidget(palettes.size() - 1);
    saveColorPalettes();
    return true;
}

bool CColorPaletteUIManager::removeCurrentColorPalette()
{
    CColorPaletteWidget* grid = firstGrid();
    if (!hasGridAndComboBox())
        return false;
    const QVector<QComboBox*> boxes = comboBoxList();
    // The last palette is not removed but emptied and renamed, so the list does not end up empty.
    // Its row goes first, which leaves the boxes without a current index, so the cells are copied
    // explicitly before saving. The reload then builds the list and rows anew.
    if (palettes.size() == 1) {
        for (QComboBox* box : boxes) {
            const QSignalBlocker blocker(box);
            box->removeItem(0);
        }
        grid->reset();
        palettes.first()->name = tr("Default Palette");
        palettes.first()->copyFromWidget(grid);
        saveColorPalettes();
        loadColorPalettes();
        loadColorPaletteToWidget(0);
        return true;
    }
    if (palettes.isEmpty())
        return false;
    const int index = boxes.first()->currentIndex();
    if (index < 0)
        return true;
    for (QComboBox* box : boxes) {
        const QSignalBlocker blocker(box);
        box->removeItem(index);
    }
    if (index < palettes.size())
        delete palettes.takeAt(index);
    // Must come before the save: the grid still shows the removed palette, and saving now would
    // copy those cells into the one that took its place as current.
    loadColorPaletteToWidget(boxes.first()->currentIndex());
    saveColorPalettes();
    return true;
}

bool CColorPaletteUIManager::loadColorPaletteToWidget(int index)
{
    CColorPaletteWidget* grid = firstGrid();
    if (!hasGridAndComboBox())
        return false;
    if (index >= 0 && index < palettes.size()) {
        const CColorInPaletteCollection* palette = palettes.at(index);
        // Only the area common to both sizes is copied; grid cells beyond it keep what they show.
        const int rows = qMin(palette->getRowCount(), grid->getRowCount());
        const int columns = qMin(palette->getColumnCount(), grid->getColumnCount());
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const CColorInPalette* source = palette->getColorAtCell(c, r);
                CColorInPalette* target = grid->getColorAtCell(c, r);
                if (source && target) {
                    target->color = source->color;
                    target->name = source->name;
                }
            }
        for (QComboBox* box : comboBoxList())
            if (box->currentIndex() != index) {
                const QSignalBlocker blocker(box);
                box->setCurrentIndex(index);
            }
    }
    // Also runs for an index outside the list, which leaves the first grid's cells as they are and
    // only spreads them to the other grids.
    showFirstGridEverywhere();
    return true;
}
