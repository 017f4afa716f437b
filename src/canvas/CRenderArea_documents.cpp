// Document commands of the canvas: new, open (through a dialog or by name),
// save, save as, undo points and undo, wrapped around the document's own
// operations with the dialogs, messages, recent documents, the remembered
// document folder and the reset of tools, selection, view and timeline.
#include "canvas/CRenderArea.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "audio/CAudio.h"
#include "audio/CAudioSample.h"
#include "audio/CMissingAudioDialog.h"
#include "document/CDataFolders.h"
#include "document/CDrawn.h"
#include "document/CDrawnAppendCommit.h"
#include "document/CDrawnCommit.h"
#include "document/CLastSavedProjects.h"
#include "document/CResolution.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "panels/CEffectsWidget.h"
#include "panels/CRendererSettingsPanel.h"
#include "prompt/CImportProgress.h"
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
    // Writing the settings waits for the disk: only a new folder is written.
    const QString folder = QFileInfo(path).absolutePath();
    if (CVeluminaSettings::Instance->getLastDocumentFolder() == folder)
        return;
    CVeluminaSettings::Instance->setLastDocumentFolder(folder);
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

// Where a document is to be saved: empty when the user cancelled, gave a
// blank name, chose a folder of the program's own or kept an existing file.
QString chooseDocumentPath(CRenderArea* area, const QString& caption, const QString& start)
{
    const QString name = askSaveFileName(area, caption, start);
    if (name.trimmed().isEmpty())
        return QString();
    const QString path = hasVelExtension(name) ? name : name + ".vel";
    // The documents that come with the program are only read, and so is
    // their folder: the next build or installation would put them back.
    if (CDataFolders::IsShipped(path)) {
        showMessage(area, QMessageBox::Information, caption,
                    CRenderArea::tr("%1 is in a folder of Velumina's own, which is only read. Please save your drawing "
                                    "in a folder of yours, such as Documents.")
                        .arg(QDir::toNativeSeparators(path)),
                    QMessageBox::Ok);
        return QString();
    }
    if (QFile::exists(path) && !confirmOverwrite(area, path))
        return QString();
    return path;
}

// Where the file chooser opens for a document that came with the program:
// its name in the user's Documents folder.
QString shippedDocumentStart(const QString& path)
{
    return QFileInfo(path).fileName();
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
        // The current-frame box shows the new document's frame.
        renderWindow->updateAnimationUI();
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
    // The window draws on while the file is read: playback stops first.
    if (renderWindow && isPlayingBack())
        renderWindow->stop();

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
    // over only when the whole file was read: a failure or a cancel leaves
    // it as it was. The window goes on drawing while a large file is read,
    // and a bar with Cancel shows when it takes long; it is full once the
    // window shows the document.
    QWidget* parent = renderWindow ? static_cast<QWidget*>(renderWindow) : static_cast<QWidget*>(this);
    auto progress = std::make_unique<CImportProgress>(parent, tr("Open drawn"),
                                                      tr("Reading %1...").arg(QFileInfo(filename).fileName()));
    const bool loaded = drawn->load(filename, true, [&progress](double fraction) { return progress->opening(fraction); });
    const bool cancelled = progress->cancelled();
    if (!loaded) {
        progress.reset();
        if (cancelled) {
            if (renderWindow)
                renderWindow->setStatusMessage(QString(), 0, false);
            return;
        }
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
        // Drawn in the next pass of the event loop, after what came while
        // the file was read: the timeline's first strip of a large
        // document takes a while.
        renderWindow->update();
        renderWindow->setStatusMessage(tr("Done :)"), 0, false);
    }
    progress->done();
    progress.reset();
    const QString unreadPictures = drawn->unreadTexturePicturesText();
    if (!unreadPictures.isEmpty())
        showMessage(this, QMessageBox::Warning, tr("Texture pictures"), unreadPictures, QMessageBox::Ok);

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
    // A document that came with the program is saved under a new name, as
    // one that has none; the shipped file stays as it is.
    const bool shipped = !drawn->filePath.isNull() && CDataFolders::IsShipped(drawn->filePath);
    if (drawn->filePath.isNull() || shipped) {
        const QString start = shipped ? shippedDocumentStart(drawn->filePath) : lastDocumentFolder();
        const QString path = chooseDocumentPath(this, tr("Save drawn"), start);
        if (path.isEmpty())
            return false;
        drawn->filePath = path;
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
    QString start = drawn->filePath;
    if (start.isNull())
        start = lastDocumentFolder();
    else if (CDataFolders::IsShipped(start))
        start = shippedDocumentStart(start);
    const QString path = chooseDocumentPath(this, tr("Save drawn as"), start);
    if (path.isEmpty())
        return false;

    drawn->filePath = path;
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
    const int answer = CPromptService::instance().askYesNo(nullptr, tr("Confirm"), question);
    if (answer == QMessageBox::No)
        return true;
    // A question left unanswered (Escape, the close button) stops the
    // command, and so does a cancelled or failed save: the drawing stays
    // open and changed.
    return answer == QMessageBox::Yes && saveDrawn();
}

// ---------------------------------------------------------------------------
// Undo

void CRenderArea::restoreStep(CDrawnCommit& step)
{
    CGroupsWidget* groups =
        renderWindow && !step.restoresGroupRowsInPlace() ? renderWindow->getGroupsWidget() : nullptr;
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
    bool layerRestored = false;
    if (drawn) {
        if (drawn->canUndo()) {
            CDrawnCommit* step = drawn->getChanges().last();
            const unsigned long long layerDraws = frozenLayerDraws;
            restoreStep(*step);
            // An undo that only takes appended objects away shows the
            // frozen layer kept from before they were drawn, when nothing
            // drew into it since.
            if (const auto* append = dynamic_cast<const CDrawnAppendCommit*>(step))
                layerRestored = restoreLayerBeforeAppend(append->firstAppendedObject(), layerDraws);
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
        if (renderWindow) {
            renderWindow->isCtrlDown = false;
            renderWindow->markCurrentTool();
        }
    }

    // Everything is drawn anew, the frozen layer too: the objects below the
    // live ones may be those the step changed (a skin its bone turned).
    if (!layerRestored)
        refresh(true);
    update();
    setFocus(Qt::OtherFocusReason);
    return restored;
}
