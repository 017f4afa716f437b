// Importing images, audio and documents into the open one.
#include "canvas/CRenderArea.h"

#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QMessageBox>
#include <ctime>

#include "audio/CAudio.h"
#include "audio/CAudioSampleViewer.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "renderers/C2DMeshRender.h"
#include "shell/CRenderWindow.h"

namespace {

// Pictures beyond these are refused before they are decoded: a damaged or
// hostile header must not make the import allocate gigabytes.
constexpr int MaxImageSide = 16384;
constexpr qint64 MaxImagePixels = qint64(8192) * 8192;

// Reads a picture for an image object; null with the reason in why when it
// cannot be used.
QImage readPicture(const QString& path, int maxSide, QString& why)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (size.isValid()
        && (size.width() > maxSide || size.height() > maxSide || qint64(size.width()) * size.height() > MaxImagePixels)) {
        why = CRenderArea::tr("The image is %1 x %2 pixels; Velumina takes images of at most %3 pixels a side.")
                  .arg(size.width())
                  .arg(size.height())
                  .arg(maxSide);
        return QImage();
    }
    QImage image = reader.read();
    if (image.isNull()) {
        why = reader.errorString();
        return QImage();
    }
    if (image.width() > maxSide || image.height() > maxSide) {
        why = CRenderArea::tr("The image is %1 x %2 pixels; Velumina takes images of at most %3 pixels a side.")
                  .arg(image.width())
                  .arg(image.height())
                  .arg(maxSide);
        return QImage();
    }
    return image;
}

// A texture name no texture of the document has: the processor time used so
// far, counted on while it is taken.
QString newImageTextureName(const CDrawn* drawn)
{
    qint64 ticks = qint64(clock());
    while (drawn->getTextureByName(QString::number(ticks)))
        ++ticks;
    return QString::number(ticks);
}

} // namespace

bool CRenderArea::importImageFile(QString path, QString* error)
{
    QString why;
    auto fail = [&](const QString& reason) {
        qDebug("CRenderArea::importImageFile: [%s] %s", qPrintable(path), qPrintable(reason));
        if (error)
            *error = reason;
        return false;
    };
    if (!drawn || !getKeyFrame())
        return fail(tr("There is no drawing to import into."));
    if (!QFile::exists(path))
        return fail(tr("The file does not exist."));
    C2DMeshRender* imageTool = imageMeshRender ? imageMeshRender : getMeshRenderByKind(C2DMeshRender::KindImage);
    if (!imageTool)
        return fail(tr("This canvas has no image renderer."));

    makeCurrent();
    int maxSide = MaxImageSide;
    if (context() && context()->isValid()) {
        GLint glMax = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &glMax);
        if (glMax > 0)
            maxSide = qMin(maxSide, int(glMax));
    }
    const QImage picture = readPicture(path, maxSide, why);
    if (picture.isNull())
        return fail(why);

    drawn->commit();

    auto* loaded = new CTexture(newImageTextureName(drawn));
    loaded->setImage(picture);
    CTexture* texture = drawn->replaceOrAddTexture(loaded);
    texture->setPreviewRegularColor(true);

    C2DMeshRender* previous = currentMeshRender;
    currentMeshRender = imageTool;
    imageTool->onActivated();
    C2DMesh* object = imageTool->createMesh();

    const float w = float(texture->width());
    const float h = float(texture->height());
    for (const QPointF& corner : {QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)}) {
        CPen pen;
        pen.width = 1.0f;
        pen.texture = texture;
        pen.textureName = texture->name;
        C2DVertex* vertex = object->addPoint(float(corner.x()), float(corner.y()), &pen, -1);
        // The running alpha is not part of a pen's copy.
        if (vertex->pen)
            vertex->pen->alphaV = 1.0f;
    }
    getKeyFrame()->add(object);

    currentMeshRender = previous;
    if (currentMeshRender)
        currentMeshRender->onActivated();
    refresh(true);
    return true;
}

bool CRenderArea::importAudioFile(QString path)
{
    if (!drawn)
        return false;
    commitDrawn();
    if (CAudioSampleViewer* viewer = drawn->getAudioViewer())
        viewer->stop();
    if (CAudio::LoadNewAudioFile(path))
        return true;
    // Nothing changed: the undo point goes again.
    drawn->discardNewestCommit();
    return false;
}

void CRenderArea::importDrawn()
{
    const QString folder = CVeluminaSettings::Instance ? CVeluminaSettings::Instance->getLastDocumentFolder() : QString();
    const QString name = dialogHooks.askOpenFileName(this, tr("Import drawn"), folder, tr("Velumina drawn (*.vel)"));
    importDrawn(name, false, -1, false, false, true);
}

void CRenderArea::importDrawn(QString path, bool merge, long long frame, bool invalidateOldSkins,
                              bool invalidateOldObjects, bool morph)
{
    // Merging imported content onto the selection is not available yet: a
    // merge import appends like a plain one.
    Q_UNUSED(merge)
    Q_UNUSED(frame)
    Q_UNUSED(invalidateOldSkins)
    Q_UNUSED(invalidateOldObjects)
    Q_UNUSED(morph)
    if (!drawn || path.isEmpty() || !QFile::exists(path))
        return;
    if (currentMeshRender)
        currentMeshRender->cancel();
    if (editMode) {
        swapEditMode();
        if (!meshRenders.empty())
            meshRenders.front()->onActivated();
    }
    drawn->commit();
    CFrame* frameList = getKeyFrame();
    const int objectCount = frameList ? frameList->getCount() : 0;

    if (renderWindow)
        renderWindow->setStatusMessage(tr("Importing vel..."), 0, true);
    if (!drawn->load(path, false)) {
        if (renderWindow)
            renderWindow->setStatusMessage(tr("Fail on vel importing"), 0, true);
        QString text = tr("There was a problem when Velumina was loading this file. It could be permission "
                          "issues or this file was created with some new Velumina version");
        if (!drawn->getLastError().isEmpty())
            text += "\n\n" + drawn->getLastError();
        dialogHooks.showMessage(this, int(QMessageBox::Warning), tr("This is not my day!"), text,
                                int(QMessageBox::Ok));
        // The document read nothing in: no undo step and no selection change.
        drawn->discardNewestCommit();
        return;
    } else {
        for (C2DMeshRender* tool : meshRenders)
            tool->reset();
        update();
        if (renderWindow)
            renderWindow->setStatusMessage(tr("Vel was imported"), 0, true);
    }

    // The appended objects become the selection.
    clearSelection();
    frameList = getKeyFrame();
    if (frameList)
        for (int i = objectCount; i < frameList->getCount(); ++i)
            for (C2DVertex* v : frameList->get(i)->vertices)
                selectionStore->addPoint(v);
    swapEditMode();
    update();
    drawn->commit();
}
