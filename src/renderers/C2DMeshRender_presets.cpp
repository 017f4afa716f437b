// Pen presets of the drawing tools: where they live, how they are written
// and read, and the sample picture saved with them.

#include "renderers/C2DMeshRender.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QSaveFile>

#include "canvas/CRenderArea.h"
#include "document/CDataFolders.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "panels/CPenSampleWidget.h"
#include "panels/CPenSelectionDialog.h"
#include "panels/CRendererSettingsPanel.h"
#include "prompt/CPromptService.h"
#include "selection/CGroupsWidget.h"
#include "shell/CRenderWindow.h"
#include "shell/CWidgetUtils.h"

namespace {

// Keep this in lower case: getPenNameList() compares it with lower-cased file names, and it also
// builds the preset paths and the "*.brush" filter.
const QString PresetExtension = QStringLiteral(".brush");
// Width of the sample picture shown in the library.
constexpr int SampleWidth = 300;

// Writes the channels as integers from 0 to 255, so the prefix "f_" gives f_r, f_g, f_b and f_a.
// readColor() looks up the same keys, so the two must change together.
void insertColor(QJsonObject& object, const QString& prefix, const QColor& color)
{
    object.insert(prefix + "r", color.red());
    object.insert(prefix + "g", color.green());
    object.insert(prefix + "b", color.blue());
    object.insert(prefix + "a", color.alpha());
}

// A missing channel counts as 0, so a preset without colours gives
// transparent black.
QColor readColor(const QJsonObject& object, const QString& prefix)
{
    // A preset may have been edited by hand, so values are clamped (300 becomes 255, -5 becomes 0)
    // and QColor gets channels within its range.
    auto channel = [&](const char* name) { return qBound(0, object.value(prefix + name).toInt(0), 255); };
    return QColor(channel("r"), channel("g"), channel("b"), channel("a"));
}

} // namespace

// The name becomes part of a file path, so it must not lead out of the tool's folder. Trimming
// serves the emptiness test only: spaces around a name are kept.
bool C2DMeshRender::IsValidPenName(const QString& name)
{
    if (name.trimmed().isEmpty() || name.startsWith(QLatin1Char('.')))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('\0')))
        return false;
    return name != QStringLiteral("..");
}

// Makes the folder on demand. The path is returned even if the folder could not be made, which is
// why getPenNameList() tests it again.
QString C2DMeshRender::getPathForAllMyPens()
{
    const QString base = CVeluminaSettings::GetApplicationDataPath();
    const QString folder = base + QStringLiteral("/pen/") + QString::number(kind);
    QDir dir(folder);
    if (dir.exists())
        return dir.absolutePath();
    // mkdir() makes a single level, so the "pen" folder has to exist before the folder of this
    // kind inside it.
    if (!QDir(base + QStringLiteral("/pen")).exists())
        QDir().mkdir(base + QStringLiteral("/pen"));
    QDir().mkdir(folder);
    return folder;
}

// An empty result means a refused name; the export and import functions answer false to an empty
// path. This only builds the path and creates no folder.
QString C2DMeshRender::getPathForThisPen(QString name)
{
    if (!IsValidPenName(name)) {
        qWarning() << "Refusing pen preset name" << name;
        return QString();
    }
    return CVeluminaSettings::GetApplicationDataPath() + QStringLiteral("/pen/") + QString::number(kind) + "/"
           + name + PresetExtension;
}

QString C2DMeshRender::getPathToReadPen(QString name)
{
    const QString own = getPathForThisPen(name);
    // A refused name has to stop here, before it is put into the shipped path below. Otherwise the
    // user's file comes first and hides a shipped preset of the same name.
    if (own.isEmpty() || QFileInfo::exists(own))
        return own;
    const QString shipped = CDataFolders::Shipped(QStringLiteral("pen/") + QString::number(kind)) + "/" + name
                            + PresetExtension;
    return QFileInfo::exists(shipped) ? shipped : own;
}

QStringList C2DMeshRender::getPenNameList()
{
    QStringList names;
    const QString folder = getPathForAllMyPens();
    // An empty string instead of the user's folder is passed when that folder could not be made,
    // leaving the shipped folder as the one to list.
    const QStringList files = CDataFolders::ListFiles(
        CDataFolders::Shipped(QStringLiteral("pen/") + QString::number(kind)), QDir(folder).exists() ? folder : QString(),
        QStringList() << ("*" + PresetExtension));
    for (const QString& file : files) {
        const QString entry = QFileInfo(file).fileName();
        // The ending is matched whatever its case and cut off by length: "leaf.brush" has 10
        // characters, less 6 leaves "leaf".
        if (entry.toLower().endsWith(PresetExtension))
            names.append(entry.left(entry.size() - PresetExtension.size()));
    }
    return names;
}

bool C2DMeshRender::exportPenSettingsToFile(QString path)
{
    if (!pen || path.isEmpty())
        return false;

    // The pen is serialized before the sample is rendered, because renderPenSample() resets the
    // pen and updates it between the points it lays.
    QJsonObject object = pen->serializeToJSon();
    QImage sample = renderPenSample();
    object.insert(QStringLiteral("sample"), CTexture::SerializeQImageToQString(&sample));
    insertColor(object, QStringLiteral("f_"), foregroundColor);
    insertColor(object, QStringLiteral("b_"), fillColor);
    insertColor(object, QStringLiteral("p_"), pen->color);
    // Called last, so that the tool's own values join an object that already holds the pen, the
    // sample and the colours.
    onExportPen(&object);

    // The new preset replaces the old file only once it is wholly written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning() << "Could not write pen preset" << path << file.errorString();
        return false;
    }
    file.write(QJsonDocument(object).toJson(QJsonDocument::Indented));
    // commit() also fails when an earlier write failed, so the result of write() needs no test of
    // its own; the old file then stays as it was.
    if (!file.commit()) {
        qWarning() << "Could not write pen preset" << path << file.errorString();
        return false;
    }
    return true;
}

bool C2DMeshRender::importPenSettingsFromFile(QString path)
{
    if (!pen || path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "Could not read pen preset" << path << file.errorString();
        return false;
    }
    QJsonObject object = pen->deserializeFromString(QString::fromUtf8(file.readAll()));
    // An empty object leaves the colours alone and skips onImportPen(); the texture and panel
    // steps below run either way.
    if (!object.isEmpty()) {
        foregroundColor = readColor(object, QStringLiteral("f_"));
        fillColor = readColor(object, QStringLiteral("b_"));
        pen->color = readColor(object, QStringLiteral("p_"));
        onImportPen(&object);
    }
    // The pen goes over to the texture the document answers with, and its name follows. This comes
    // before the panel update, so that the panel reads the final texture.
    if (pen->texture && renderArea && renderArea->drawn) {
        pen->texture = renderArea->drawn->replaceOrAddTexture(pen->texture);
        if (pen->texture)
            pen->textureName = pen->texture->name;
    }
    // A panel not made yet reads the loaded pen when it is made.
    if (settingsPanel)
        settingsPanel->updateSettings();
    return true;
}

// Draws a four-point zigzag with the tool's pen by adding a temporary object to the current key
// frame, rendering it alone and deleting it again. The page size and the view are changed
// meanwhile and must be put back on every way out. Returns a null image when there is nothing to
// draw on.
QImage C2DMeshRender::renderPenSample()
{
    if (!renderArea || !pen)
        return QImage();
    CFrame* frame = renderArea->getKeyFrame();
    pen->reset();
    // Without pen nature the zigzag grows with the pen: a width of 2 gives steps of 200 by 80
    // instead of 100 by 40.
    const float w = hasPenNature() ? 1.0f : pen->width;

    CDrawn* drawn = renderArea->drawn;
    const int savedWidth = drawn ? drawn->width : 0;
    const int savedHeight = drawn ? drawn->height : 0;
    // The sample is laid out on a page of the off-screen renderings' size.
    const int bufferWidth = renderArea->exportBackSize.width();
    const int bufferHeight = renderArea->exportBackSize.height();
    if (drawn) {
        drawn->width = bufferWidth;
        drawn->height = bufferHeight;
    }
    // Each return below this point has to come after a call of this, or the document keeps the
    // buffer's size as its page.
    auto restorePage = [&]() {
        if (drawn) {
            drawn->width = savedWidth;
            drawn->height = savedHeight;
        }
    };
    if (!frame || !drawn) {
        renderArea->draw();
        restorePage();
        return QImage();
    }

    // With w = 1 and a buffer of 1000 by 600, x0 is 300 and y0 is 260, so the points are (300,
    // 260), (400, 300), (500, 260) and (600, 300).
    const float s = 100 * w;
    const float h = 40 * w;
    const float x0 = float(bufferWidth / 2) - 2 * s;
    const float y0 = float(bufferHeight / 2) - h;

    C2DMesh* object = createMesh();
    pen->reset();
    object->addPoint(x0, y0, pen, -1);
    pen->update(nullptr, false, true);
    object->addPoint(x0 + s, y0 + h, pen, -1);
    pen->update(object, false, true);
    object->addPoint(x0 + 2 * s, y0, pen, -1);
    pen->update(object, false, true);
    object->addPoint(x0 + 3 * s, y0 + h, pen, -1);
    pen->update(object, false, true);
    // createMesh() may have made a filled object; the sample shows the stroke alone.
    object->isOpaque = false;
    frame->add(object);
    // The zigzag is laid out in page pixels: it is drawn at scale 1.
    const float savedScale = renderArea->scale;
    const float savedOffsetX = renderArea->offsetX;
    const float savedOffsetY = renderArea->offsetY;
    renderArea->scale = 1;
    renderArea->offsetX = 0;
    renderArea->offsetY = 0;
    const QImage page = renderArea->renderMeshToImage(QList<C2DMesh*>() << object);
    renderArea->scale = savedScale;
    renderArea->offsetX = savedOffsetX;
    renderArea->offsetY = savedOffsetY;
    renderArea->deleteObject(object, false);

    QImage picture;
    // QRect takes both corners as inside, hence the -1. With w = 1 the cut is 4 * 100 = 400 wide
    // and 3 * 40 = 120 high, leaving a margin of h above and below the points.
    if (hasPenNature())
        picture = page.copy(QRect(QPoint(int(x0), int(y0 - h)), QPoint(int(x0 + 4 * s - 1), int(y0 + 2 * h - 1))));
    else
        picture = CWidgetUtils::CropImage(page);

    // The page goes back before the redraw, so that the canvas shows the document at its own size.
    restorePage();
    renderArea->draw();
    if (picture.isNull() || picture.width() <= 0)
        return QImage();

    // The test above keeps this division from a zero width. A cut of 400 by 120 gives 0.3, so the
    // sample becomes 300 by 90.
    const float ratio = float(picture.height()) / float(picture.width());
    const int scaledHeight = int(ratio * SampleWidth);
    qDebug("Generating new Image %dx%d  %3.2f %d %d", SampleWidth, scaledHeight, double(ratio), picture.height(),
           picture.width());
    return picture.scaled(SampleWidth, scaledHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void C2DMeshRender::showPenSelectionDialog()
{
    CPenSelectionDialog dialog(this, nullptr);
    dialog.setModal(true);
    // Right edge against the left edge of the main window's property area
    // (the tabbed groups panel), level with its top.
    if (CRenderWindow* window = CRenderWindow::instance) {
        QWidget* properties = window->getGroupsWidget();
        // Without the panel the window's top right corner stands in. A corner at x = 1500 and a
        // dialog 400 wide put the dialog at x = 1100.
        const QPoint corner = properties ? properties->mapToGlobal(QPoint(0, 0)) : window->geometry().topRight();
        dialog.move(corner.x() - dialog.width(), corner.y());
    }
    CPromptService::instance().run(&dialog);
    // No chosen sample leaves the pen as it is.
    if (CPenSampleWidget* chosen = dialog.getPenSampleWidget())
        importPenSettingsFromFile(getPathToReadPen(chosen->getName()));
}
