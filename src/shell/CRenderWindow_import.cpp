// The File menu's imports of documents, images and audio, and the audio
// row's removal of the document's audio.
#include "shell/CRenderWindow.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include "audio/CAudio.h"
#include "audio/CAudioSampleViewer.h"
#include "canvas/CRenderArea.h"
#include "document/CVeluminaSettings.h"
#include "prompt/CPromptService.h"
#include "timeline/CTimelinePanel.h"

namespace {

// Remembers the folder of a chosen file through setter and writes the
// settings file at once.
void rememberFolder(void (CVeluminaSettings::*setter)(const QString&), const QString& path)
{
    // Taking the setter as a member pointer lets images and audio share this code while keeping
    // separate folders. Without settings nothing is remembered.
    CVeluminaSettings* settings = CVeluminaSettings::Instance;
    if (!settings)
        return;
    (settings->*setter)(QFileInfo(path).absolutePath());
    settings->saveToFile();
}

// Where a chooser opens: the remembered folder, never one of the program's.
QString rememberedFolder(QString (CVeluminaSettings::*getter)() const)
{
    // With no settings object an empty folder goes to userFolder, which makes the final choice in
    // either case.
    return CPromptService::userFolder(CVeluminaSettings::Instance ? (CVeluminaSettings::Instance->*getter)()
                                                                  : QString());
}

} // namespace

void CRenderWindow::onImport()
{
    if (renderArea)
        renderArea->importDrawn();
}

void CRenderWindow::onImportImage()
{
    if (!renderArea)
        return;
    const QString path = CPromptService::instance().askOpenFile(
        this, tr("Import image"), rememberedFolder(&CVeluminaSettings::getLastImageFolder),
        tr("Image files (*.png *.jpg)"));
    // An empty path ends the command here too, since no such file exists, and the remembered
    // folder then stays unchanged.
    if (!QFile::exists(path))
        return;
    // The folder is stored before the import is tried, so a file that cannot be read still leads
    // the next chooser to the same place.
    rememberFolder(&CVeluminaSettings::setLastImageFolder, path);
    // Passed to the import to receive the reason of a failure, which is shown below the file's
    // name.
    QString why;
    if (!renderArea->importImageFile(path, &why))
        CPromptService::instance().showMessage(this, QMessageBox::Warning, tr("Import image"),
                                               tr("Velumina could not import %1.").arg(QFileInfo(path).fileName())
                                                   + "\n\n" + why);
}

void CRenderWindow::onImportAudioFile()
{
    if (!renderArea)
        return;
    const QString path = CPromptService::instance().askOpenFile(
        this, tr("Import Audio File"), rememberedFolder(&CVeluminaSettings::getExistingAudioFolder),
        tr("Audio files (*.wav *.mp3 *.flac)"));
    if (!QFile::exists(path))
        return;
    // Writing goes through the plain setter, while the chooser above reads through
    // getExistingAudioFolder, so the two names differ on purpose of use and must both be kept in
    // step.
    rememberFolder(&CVeluminaSettings::setLastAudioFolder, path);
    if (!renderArea->importAudioFile(path))
        CPromptService::instance().showMessage(
            this, QMessageBox::Warning, tr("Import Audio File"),
            tr("Velumina could not decode %1. The current audio stays as it was.").arg(QFileInfo(path).fileName()));
}

void CRenderWindow::onUnloadAudioFile()
{
    CAudioSampleViewer* viewer = timelinePanel ? timelinePanel->getViewer() : nullptr;
    // Without a loaded sample there is nothing to confirm, so the unload runs straight away, with
    // no question and no commit.
    if (!viewer || !viewer->getSample()) {
        CAudio::Unload();
        return;
    }
    const QString title = tr("Confirm");
    const QString text = tr("Are you sure you really want to clear current audio sample");
    // Starts as No, so that without a canvas, where no question is asked, the method ends and the
    // audio stays.
    int answer = QMessageBox::No;
    if (renderArea)
        answer = CPromptService::instance().showMessage(nullptr, QMessageBox::Question, title, text,
                                                        QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::No)
        return;
    // Committed before the unload, so that the recorded state is the one from before the audio
    // goes away.
    if (renderArea)
        renderArea->commitDrawn();
    CAudio::Unload();
}
