// Document commands of the canvas: new, open (through a dialog or by name),
// save, save as, undo points and undo, wrapped around the document's own
// operations with the dialogs, messages, recent documents, the remembered
// document folder and the reset of tools, selection, view and timeline.
#include "canvas/CRenderArea.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "audio/CAudio.h"
#include "audio/CAudioSample.h"
#include "audio/CMissingAudioDialog.h"
#include "document/CDrawn.h"
#include "document/CDrawnCommit.h"
#include "document/CLastSavedProjects.h"
#include "document/CResolution.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "panels/CEffectsWidget.h"
#include "panels/CRendererSettingsPanel.h"
#include "prompt/CPromptService.h"
#include "renderers/C2DMeshRender.h"
#include "selection/CGroupsWidget.h"
#include "shell/CRenderWindow.h"
#include "timeline/CTimelinePanel.h"

namespace {

const char* const DocumentFilter = QT_TRANSLATE_NOOP("CRenderArea", "Velumina drawn (*.vel)");
const char* const FirstUseLessonSlot = "showLesson";
constexpr int FirstUseLesson = 78;

bool hasVelExtension(const QString& path)
{
    return path.toLower().endsWith(".vel");
}

QString lastDocumentFolder()
{
    return CVeluminaSettings::Instance ? CVeluminaSettings::Instance->getLastDocumentFolder() : QString();
}

// Remembers the folder of a document just saved or opened and writes the
// settings file at once.
void rememberDocumentFolder(const QString& path)
{
    if (!CVeluminaSettings::Instance || !QFile::exists(path))
        return;
    CVeluminaSettings::Instance->setLastDocumentFolder(QFileInfo(path).absolutePath());
    CVeluminaSettings::Instance->commit();
}

// "why" follows the fixed text when the document said what went wrong.
QString withReason(const QString& text, const QString& why)
{
    return why.isEmpty() ? text : text + "\n\n" + why;
}

} // namespace

// ---------------------------------------------------------------------------
// Dialogs

namespace {

QString askOpenFileName(CRenderArea* area, const QString& caption, const QString& folder)
{
    return CPromptService::instance().askOpenFile(area, caption, folder, CRenderArea::tr(DocumentFilter),
                                                  QFileDialog::DontUseNativeDialog);
}

QString askSaveFileName(CRenderArea* area, const QString& caption, const QString& folder)
{
    // The overwrite question is the canvas's own.
    return CPromptService::instance().askSaveFile(area, caption, folder, CRenderArea::tr(DocumentFilter),
                                                  QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
}

int showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                QMessageBox::StandardButtons buttons)
{
    return CPromptService::instance().showMessage(parent, icon, title, text, buttons);
}

bool confirmOverwrite(CRenderArea* area, const QString& path)
{
    const QString text = CRenderArea::tr("The file ") + path + CRenderArea::tr(" already exists. Do you want to override it?");
    return showMessage(area, QMessageBox::Question, CRenderArea::tr("Confirm"), text,
                       QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

void showSaveFailure(const QString& why)
{
    showMessage(nullptr, QMessageBox::Critical, CRenderArea::tr("Nooooo!"),
                withReason(CRenderArea::tr("It seems that your OS dosent let you save this file. Maybe you should "
                                           "review your write permissions"),
                           why),
                QMessageBox::Ok);
}

} // namespace

// ---------------------------------------------------------------------------
// New

void CRenderArea::newDrawn(CResolution resolution, QColor background)
{
    if (!drawn)
        return;
    if (renderWindow && renderWindow->isFirstTimeUsingVelumina())
        QMetaObject::invokeMethod(renderWindow, FirstUseLessonSlot, Qt::QueuedConnection, Q_ARG(int, FirstUseLesson),
                                  Q_ARG(bool, false));
    if (currentMeshRender)
        currentMeshRender->cancel();
    selectionStore->removeAll();
    if (CEffectsWidget::instance)
        CEffectsWidget::instance->resetEffects();
    else
        drawn->postEffects = CDrawnPostEffects();
    drawn->newDrawn(resolution, background);
    releaseKeptGeometry();
    centerDrawn();
    if (CEffectsWidget::instance)
        CEffectsWidget::instance->reloadEffectSettings();
    if (renderWindow) {
        renderWindow->resetAnimationUI();
        // The pointer label drops the old document's grid part at once.
        renderWindow->updateMouseSatusBar(mousePos.x(), mousePos.y());
    }
    update();
}

// ---------------------------------------------------------------------------
// Open

void CRenderArea::loadDrawn()
{
    const QString name = askOpenFileName(this, tr("Open drawn"), lastDocumentFolder());
    // A cancelled dialog gives a null name, which only cancels the tool.
    loadDrawn(name);
    if (renderWindow && renderWindow->isFirstTimeUsingVelumina())
        QMetaObject::invokeMethod(renderWindow, FirstUseLessonSlot, Qt::QueuedConnection, Q_ARG(int, FirstUseLesson),
                                  Q_ARG(bool, false));
}

void CRenderArea::loadDrawn(QString filename)
{
    if (currentMeshRender)
        currentMeshRender->cancel();
    if (filename.isEmpty() || !drawn)
        return;

    selectionStore->removeAll();
    if (editMode) {
        swapEditMode();
        if (!meshRenders.empty() && meshRenders.front())
            meshRenders.front()->onActivated();
    }

    if (renderWindow) {
        renderWindow->setStatusMessage(tr("Loading vel..."), 0, false);
        renderWindow->repaint();
    }

    // The document reads the file into a separate document and takes it
    // over only when the whole file was read: a failure leaves it as it was.
    if (!drawn->load(filename, true)) {
        qWarning("CRenderArea::loadDrawn() - %s", qPrintable(drawn->getLastError()));
        if (renderWindow) {
            renderWindow->setStatusMessage(tr("Error while openning"), 0, false);
            renderWindow->repaint();
        }
        showMessage(this, QMessageBox::Warning, tr("This is not my day!"),
                    withReason(tr("There was a problem when Velumina was loading this file. It could be permission "
                                  "issues or this file was created with some new Velumina version"),
                               drawn->getLastError()),
                    QMessageBox::Ok);
        return;
    }

    releaseKeptGeometry();
    for (C2DMeshRender* tool : meshRenders)
        if (tool)
            tool->reset();
    centerDrawn();
    refresh(true);
    rememberDocumentFolder(filename);
    // The document's textures changed: the tool's panel shows them anew.
    if (currentMeshRender && currentMeshRender->settingsPanel)
        currentMeshRender->settingsPanel->update();
    if (renderWindow) {
        renderWindow->resetAnimationUI();
        renderWindow->updateAnimationUI();
        if (CTimelinePanel* timeline = renderWindow->getTimelinePanel())
            timeline->createTabsForTracksOnUI();
        renderWindow->updateRecentFilesMenu();
        renderWindow->updateMouseSatusBar(mousePos.x(), mousePos.y());
        renderWindow->repaint();
        renderWindow->setStatusMessage(tr("Done :)"), 0, false);
    }

    if (!drawn->audioError())
        return;

    // The document names audio that could not be loaded.
    const QString stored = drawn->getAudioFileNameDuringError();
    if (QFile::exists(stored)) {
        showMessage(nullptr, QMessageBox::Critical, tr("Audio error while loading"), drawn->getAudioErrorMessage(),
                    QMessageBox::Ok);
        return;
    }
    QString candidate = CMissingAudioDialog::ReplaceFileName(filename, stored);
    if (!QFile::exists(candidate))
        candidate = QString();
    CMissingAudioDialog dialog(stored, candidate, renderWindow);
    if (CPromptService::instance().run(&dialog) != QDialog::Accepted)
        return;
    bool imported = false;
    if (dialog.action() == CMissingAudioDialog::UseCandidate)
        imported = importAudioFile(candidate);
    else if (dialog.action() == CMissingAudioDialog::UseBrowsedFile)
        imported = importAudioFile(dialog.replacementFile());
    if (imported && drawn->audioSample)
        drawn->audioSample->setCurrentPositionInSeconds(drawn->getSampleStartPositionDuringFileError(), false);
}

// ---------------------------------------------------------------------------
// Save

bool CRenderArea::saveDrawn()
{
    if (!drawn)
        return false;
    if (drawn->filePath.isNull()) {
        const QString name = askSaveFileName(this, tr("Save drawn"), lastDocumentFolder());
        // A blank name is no choice either: the document keeps no path.
        if (name.trimmed().isEmpty())
            return false;
        drawn->filePath = name;
        if (!hasVelExtension(drawn->filePath))
            drawn->filePath += ".vel";
        if (QFile::exists(drawn->filePath) && !confirmOverwrite(this, drawn->filePath)) {
            drawn->filePath = QString();
            return false;
        }
        if (lastSavedProjects)
            lastSavedProjects->addProjectPath(drawn->filePath);
        if (renderWindow)
            renderWindow->updateRecentFilesMenu();
    }

    if (!drawn->save()) {
        qWarning("CRenderArea::saveDrawn() - %s", qPrintable(drawn->getLastError()));
        showSaveFailure(drawn->getLastError());
        return false;
    }
    rememberDocumentFolder(drawn->filePath);
    return true;
}

bool CRenderArea::saveAsDrawn()
{
    if (!drawn)
        return false;
    const QString start = drawn->filePath.isNull() ? lastDocumentFolder() : drawn->filePath;
    const QString name = askSaveFileName(this, tr("Save drawn as"), start);
    if (name.trimmed().isEmpty())
        return false;

    const QString oldPath = drawn->filePath;
    drawn->filePath = name;
    if (!hasVelExtension(drawn->filePath))
        drawn->filePath += ".vel";
    if (QFile::exists(drawn->filePath) && !confirmOverwrite(this, drawn->filePath)) {
        drawn->filePath = oldPath;
        return false;
    }

    if (!drawn->saveAs()) {
        qWarning("CRenderArea::saveAsDrawn() - %s", qPrintable(drawn->getLastError()));
        showSaveFailure(drawn->getLastError());
        return false;
    }
    if (QFile::exists(drawn->filePath)) {
        rememberDocumentFolder(drawn->filePath);
        if (lastSavedProjects)
            lastSavedProjects->addProjectPath(drawn->filePath);
        if (renderWindow)
            renderWindow->updateRecentFilesMenu();
    }
    return true;
}

bool CRenderArea::hasUnsavedChanges() const
{
    return drawn && drawn->hasChanges();
}

bool CRenderArea::askToSaveChanges(const QString& question)
{
    if (!hasUnsavedChanges())
        return true;
    if (showMessage(nullptr, QMessageBox::Question, tr("Confirm"), question, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return true;
    // A cancelled or failed save keeps the drawing open and changed.
    return saveDrawn();
}

// ---------------------------------------------------------------------------
// Undo

void CRenderArea::restoreStep(CDrawnCommit& step)
{
    CGroupsWidget* groups = renderWindow ? renderWindow->getGroupsWidget() : nullptr;
    step.prepareRestore();
    if (groups)
        groups->swapTrees();
    step.restoreToArea();
    if (groups)
        groups->flipTree();
}

bool CRenderArea::rollbackDrawn()
{
    bool strokeInterrupted = false;
    if (currentMeshRender && currentMeshRender->getStage() == 1) {
        currentMeshRender->cancel();
        currentMeshRender->currentMesh = nullptr;
        strokeInterrupted = true;
    }

    bool restored = false;
    if (drawn) {
        if (drawn->canUndo()) {
            restoreStep(*drawn->getChanges().last());
            drawn->discardNewestCommit();
            restored = true;
        } else {
            drawn->rollback();
        }
    }

    CFrame* frame = strokeInterrupted ? getKeyFrame() : nullptr;
    C2DMesh* last = frame && frame->getCount() > 0 ? frame->getLastValidMesh() : nullptr;
    if (last && last->renderer && last->vertices.size() >= 2) {
        // Drawing goes on with the restored object and its own tool.
        C2DMeshRender* tool = C2DMeshRender::of(last);
        currentMeshRender = tool;
        tool->currentMesh = last;
        tool->setStage(1);
        tool->mouseMove(mousePos.x(), mousePos.y(), C2DMeshRender::NoButton);
        last->vertices[last->vertices.size() - 2]->setEditableControlPoint(false);
        if (renderWindow)
            renderWindow->isCtrlDown = false;
    }

    setMeshForcedRenderingIndex(0);
    update();
    setFocus(Qt::OtherFocusReason);
    return restored;
}
