// The Help and About menus, the title-bar buttons of the window.
#include "shell/CRenderWindow.h"

#include <QLineEdit>
#include <QMessageBox>

#include "help/CLessonsWidget.h"
#include "help/CWhatsNewDialog.h"
#include "prompt/CPromptService.h"
#include "shell/CAboutBox.h"
#include "shell/CWebLinks.h"

void CRenderWindow::onVeluminaHelpAndLessonsActionTriggered()
{
    showLessonsWindow();
}

// Creates the window at the first request and hands out the same one afterwards. It has no parent,
// so it is a top-level window that Qt does not delete along with this one.
CLessonsWidget* CRenderWindow::getLessonsWidget()
{
    if (!lessonsWidget)
        lessonsWidget = new CLessonsWidget(nullptr);
    return lessonsWidget;
}

void CRenderWindow::showLessonsWindow()
{
    if (!getLessonsWidget())
        return;
    lessonsWidget->show();
    // Brings the window back if it was minimized or maximized, which show() alone would not do.
    lessonsWidget->showNormal();
    // The field is found by its object name; if that name changes, the window still opens but the
    // search field gets no focus.
    if (QLineEdit* search = lessonsWidget->findChild<QLineEdit*>("lessonLineEdit"))
        search->setFocus(Qt::OtherFocusReason);
}

void CRenderWindow::onIllustrationTutorialsActionTriggered()
{
    CWebLinks::OpenOrTell(CWebLinks::IllustrationTutorials, this);
}

void CRenderWindow::onAnimationTutorialsActionTriggered()
{
    CWebLinks::OpenOrTell(CWebLinks::AnimationTutorials, this);
}

void CRenderWindow::onAboutVeluminaActionTriggered()
{
    CAboutBox box(this);
    CPromptService::instance().run(&box);
}

void CRenderWindow::onAboutQtActionTriggered()
{
    QMessageBox::aboutQt(this, QString());
}

void CRenderWindow::onWhatsNewInThisVersionActionTriggered()
{
    CWhatsNewDialog::Show(this, true);
}

void CRenderWindow::onCloseButtonClicked(bool)
{
    // Takes the same route as the Exit menu entry, so both ways of leaving behave alike.
    onExitActionTriggered();
}

void CRenderWindow::onMaximizeButtonClicked(bool)
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void CRenderWindow::onMinimizeButtonClicked(bool)
{
    showMinimized();
}
