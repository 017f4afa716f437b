// File commands, recent files, closing and the end of the window's life.
#include "shell/CRenderWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

#include "audio/CAudioDevice.h"
#include "canvas/CRenderArea.h"
#include "document/CLastSavedProjects.h"
#include "document/CResolution.h"
#include "document/CVeluminaSettings.h"
#include "help/CLessonsWidget.h"
#include "model/C2DMesh.h"
#include "model/CFrame.h"
#include "prompt/CPromptService.h"
#include "shell/CNewProjectDialog.h"

namespace {

// Runs the file commands around one rule: New, Open and the recent files ask about unsaved changes
// before the drawing is replaced, and stop when the answer does not let them go on. The canvas
// does the loading and saving, while the window supplies the questions and the menu. The close
// button and the Exit action share shouldClose before they end the event loop, and the destructor
// writes the usage time and settings. The rest reports undo, applies fill colours to selected
// objects and shows lessons.
const char* const SaveBeforeOpenQuestion =
    QT_TRANSLATE_NOOP("CRenderWindow", "It seems that your drawing was modified and not saved until this moment. "
                                       "Would you like to save it before create open another drawing project?");

// Menu texts treat "&" as a mnemonic marker; a path shows as it is.
QString menuText(QString path)
{
    // "R&D.vel" becomes "R&&D.vel", which the menu draws as "R&D.vel". The path is taken by value,
    // so the caller's string stays unchanged.
    return path.replace("&", "&&");
}

} // namespace

// True means the caller may go on; without a canvas there are no changes to lose.
bool CRenderWindow::askToSaveChanges(const QString& question)
{
    // The canvas asks, so that its dialog hooks answer in tests.
    return !renderArea || renderArea->askToSaveChanges(question);
}

void CRenderWindow::onNewDrawingActionTriggered()
{
    if (!askToSaveChanges(tr("It seems that your drawing was modified and not saved until this moment. Would you "
                             "like to save it before create new drawing project?")))
        return;
    startNewDrawing(false);
}

void CRenderWindow::startNewDrawing(bool checkVersionOnClose)
{
    CNewProjectDialog dialog(this, checkVersionOnClose);
    CPromptService::instance().run(&dialog);
    // The dialog's result code is not looked at: whether it holds a valid size decides if a
    // drawing is made.
    if (!dialog.isValidSize() || !renderArea)
        return;
    const QSize size = dialog.getSize();
    renderArea->newDrawn(CResolution("NewResolution", float(size.width()), float(size.height()), 0),
                         QColor(Qt::white));
}

void CRenderWindow::onOpenDrawingActionTriggered()
{
    // QT_TRANSLATE_NOOP only marks the text for translation; tr looks it up here, in the language
    // in force at the call.
    if (!askToSaveChanges(tr(SaveBeforeOpenQuestion)))
        return;
    if (renderArea)
        renderArea->loadDrawn();
}

void CRenderWindow::onSaveDrawingActionTriggered()
{
    if (renderArea)
        renderArea->saveDrawn();
}

void CRenderWindow::onSaveAsDrawingActionTriggered()
{
    if (renderArea)
        renderArea->saveAsDrawn();
}

void CRenderWindow::updateRecentFilesMenu()
{
    if (!recentFilesMenu || !renderArea || !renderArea->lastSavedProjects)
        return;
    // Clearing deletes the actions the menu owns, and their connections go with them, so a rebuild
    // does not leave old entries firing.
    recentFilesMenu->clear();
    for (const QString& path : renderArea->lastSavedProjects->getLastProjectsPath()) {
        if (path.isEmpty())
            continue;
        QAction* action = recentFilesMenu->addAction(menuText(path));
        // The untouched path travels in the data, because the visible text may hold doubled
        // ampersands and would not name the file.
        action->setData(path);
        connect(action, &QAction::triggered, this, &CRenderWindow::onRecentFilesActionTriggered);
    }
}

void CRenderWindow::onRecentFilesActionTriggered()
{
    QAction* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    // Copied out before the question is asked: if a save made there rebuilds the menu, this action
    // is deleted.
    const QString path = action->data().toString();
    if (path.isEmpty())
        return;
    if (!askToSaveChanges(tr(SaveBeforeOpenQuestion)))
        return;
    if (renderArea)
        renderArea->loadDrawn(path);
}

// Asks up to two questions and returns true only when the program may end. Refusing the first
// skips the second, so nothing is saved for a user who stays.
bool CRenderWindow::shouldClose()
{
    CPromptService& prompts = CPromptService::instance();
    if (prompts.askYesNo(this, tr("Confirm"), tr("Are you sure you want to exit Velumina?")) != QMessageBox::Yes)
        return false;

    if (renderArea && renderArea->hasUnsavedChanges()) {
        const int answer = prompts.askYesNo(this, tr("Confirm"),
                                            tr("It seems that your drawing was modified and not saved until this "
                                               "moment. Would you like to save it to a file before exit Velumina?"));
        // Only No lets the changes go: the question left unanswered, or a
        // save that was cancelled or failed, keeps the program running.
        if (answer == QMessageBox::Yes)
            return renderArea->saveDrawn();
        return answer == QMessageBox::No;
    }
    return true;
}

void CRenderWindow::closeEvent(QCloseEvent* event)
{
    if (!shouldClose()) {
        event->ignore();
        return;
    }
    event->accept();
    // Accepting the event closes just this window; exit ends the event loop even when other
    // windows are open.
    QCoreApplication::exit(0);
}

// Ends the loop directly, without a close event, so the questions are asked once.
void CRenderWindow::onExitActionTriggered()
{
    if (shouldClose())
        QCoreApplication::exit(0);
}

void CRenderWindow::onUnduDrawingActionTriggered()
{
    if (!renderArea)
        return;
    if (renderArea->rollbackDrawn())
        setStatusMessage(tr("Undo: successfully"), 0, false);
    else
        setStatusMessage(tr("Nothing to undo"), 0, false);
}

CRenderWindow::~CRenderWindow()
{
    delete audioDevice;
    audioDevice = nullptr;

    if (CVeluminaSettings* settings = CVeluminaSettings::Instance) {
        // The clock counts milliseconds, so 90500 adds 90 seconds; a clock never started adds 0.
        // The sum must be set before the settings are written below.
        const qint64 seconds = usageClock.isValid() ? usageClock.elapsed() / 1000 : 0;
        settings->setTotalSecondsUsed(settings->getTotalSecondsUsed() + unsigned(seconds));
        settings->saveToFile();
        settings->saveOfflineToFile();
    }

    delete lessonsWidget;
    lessonsWidget = nullptr;

    // Cleared only when it points here, so destroying one window does not unregister another.
    if (instance == this)
        instance = nullptr;
}

void CRenderWindow::applySettings()
{
    CFrame* frame = renderArea ? renderArea->getKeyFrame() : nullptr;
    if (!frame || !renderArea->isEditMode || !renderArea->selectionStore || renderArea->selectionStore->getCount() == 0)
        return;
    for (C2DMesh* object : frame->meshes) {
        // One selected vertex is enough for the whole object to take the colour, and the break
        // keeps it from being applied again for the next one.
        for (long i = 0; i < object->getCount(); ++i) {
            if (renderArea->selectionStore->contains(object->get(int(i)))) {
                object->applyFillCollorToAllPenColor();
                break;
            }
        }
    }
    renderArea->update();
    setFocus(Qt::OtherFocusReason);
}

void CRenderWindow::applySettingsToObject(C2DMesh* object)
{
    if (object)
        object->applyFillCollorToAllPenColor();
}

void CRenderWindow::showLesson(int index, bool showModal)
{
    // An empty lessons window over the drawing helps nobody.
    if (!getLessonsWidget() || !lessonsWidget->hasLessons())
        return;
    lessonsWidget->loadLesson(index);
    lessonsWidget->show();
    // Brings the window back if it was minimized, which show alone would not do.
    lessonsWidget->showNormal();
    if (QLineEdit* search = lessonsWidget->findChild<QLineEdit*>("lessonLineEdit"))
        search->setFocus(Qt::PopupFocusReason);
    if (showModal) {
        lessonsWidget->show();
        lessonsWidget->raise();
    }
}
