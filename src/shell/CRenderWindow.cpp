/*
 * Builds the main window and places its children by hand, without a Qt layout. The constructor
 * creates the bars, panels, canvas and timeline in an order that matters, then connects the
 * timers. Geometry is worked out in updateUi, which resizeEvent runs again for each new size; it
 * tests every child for null, so it can run at any stage of construction. Tool buttons are a
 * separate step that needs both the canvas and the tool column.
 */
#include "shell/CRenderWindow.h"

#include <QAction>

#include <QDebug>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QMetaObject>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStatusBar>

#include "canvas/CRenderArea.h"
#include "document/CLastSavedProjects.h"
#include "document/CResolution.h"
#include "document/CVeluminaSettings.h"
#include "help/CWhatsNewDialog.h"
#include "shell/CGlobalDefinitions.h"
#include "shell/CMainToolBar.h"
#include "shell/CSplashForm.h"
#include "shell/CToolWindow.h"

#include "panels/CRendererSettingsPanel.h"
#include "renderers/C2DMeshRender.h"
#include "selection/CGroupsWidget.h"
#include "shell/CSpinBox.h"
#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"

CRenderWindow* CRenderWindow::instance = nullptr;

namespace {

// Set on each title button itself, so it wins over conflicting rules from a parent's style sheet.
const char* const TitleButtonStyle =
    "QPushButton {border-width: 0px;background-color: transparent;border-color: #1e1e1e;border-style: solid;"
    "border-radius: 0;padding: 3px;font-size: 12px;padding-left: 5px;padding-right: 5px;}"
    "QPushButton:hover{ background-color: #aeaeae;}QPushButton:pressed{ background-color: #fefefe;}";

} // namespace

// Typed as a plain QWidget because updateUi only needs to place it. Null until the constructor has
// made the panel.
QWidget* CRenderWindow::groupsPanelWidget() const
{
    return groupsWidget;
}

QWidget* CRenderWindow::timelinePanelWidget() const
{
    return timelinePanel;
}

// The dump arguments are stored before the body runs, so children built below can already read
// them through the getters.
CRenderWindow::CRenderWindow(bool wasThereADump, QString dumpFile, QWidget* parent)
    : QWidget(parent), wasThereADump(wasThereADump), dumpFile(dumpFile)
{
    // Set before any child exists, so code run by their constructors can find the window; members
    // not yet created still read as null.
    instance = this;

    // Asked before the settings are loaded below, so the answer reflects the disk as this run
    // found it. The flag starts true and is only cleared here.
    if (QFile::exists(CVeluminaSettings::GetApplicationSettingsFileName()))
        firstTimeUsingVelumina = false;

    // An instance that is already loaded is reused. The pointer is needed again further down for
    // the audio device and sample rate.
    CVeluminaSettings* settings = CVeluminaSettings::Instance;
    if (!settings)
        settings = CVeluminaSettings::LoadMainInstance();
    settings->setProfileOnDisk(settings->getProfile());

    usageClock.start();

    splashForm = new CSplashForm(this);
    splashForm->showSplash();

    // The lessons window is made when first shown.
    // This version's what's-new page when the start screen closes, while its
    // settings flag asks for it.
    connect(splashForm, &CSplashForm::whatsNewRequested, this, [this] { CWhatsNewDialog::Show(this, false); });

    zoomSpin = nullptr;
    setWindowTitle(tr("Velumina"));

    // The list is static and shared, so it is filled only while empty; a second window does not
    // register the sizes twice.
    if (CResolution::Resolutions.isEmpty())
        CResolution::RegisterResolutions(this);

    createStatusBar();

    mainToolBar = new CMainToolBar(this);
    toolWindow = new CToolWindow(this);

    createMenuBar();

    groupsWidget = new CGroupsWidget(this);
    dragging = false;
    isCtrlDown = false;
    isShiftDown = false;

    // Must follow createMenuBar, because it ends by updating the recent files menu.
    createRenderArea();

    timelinePanel = new CTimelinePanel(this);
    connect(timelinePanel->getTimeline(), &CTimelineWidget::onSeekToFrame, this, &CRenderWindow::onTimelineSeekToFrame);

    setMinimumSize(800, 451);

    if (splashForm)
        splashForm->setLoadingStatus("", false);

    const QStringList lastPaths = renderArea->lastSavedProjects->getLastProjectsPath();

    createShortcuts();

    connect(&playTimer, &QTimer::timeout, this, &CRenderWindow::onAnimationNextFrame);
    // Single shot, because it stands in for one drawing that did not come. It ends in the same
    // playedFrameShown that the canvas uses to report a drawn frame.
    playedFrameFallback.setSingleShot(true);
    connect(&playedFrameFallback, &QTimer::timeout, this, &CRenderWindow::playedFrameShown);

    applyAudioSettingsChange(settings->getAudioDeviceName(), settings->getAudioSampleRate());

    renderArea->refresh(false);

    // Queued, so it runs from the event loop after this constructor has returned, with its own
    // copy of the list. The method is found by name at run time: renaming it or changing its
    // parameter still compiles, but the call then fails.
    if (CSplashForm::instance)
        QMetaObject::invokeMethod(CSplashForm::instance, "setLastOpenedProjects", Qt::QueuedConnection,
                                  Q_ARG(QStringList, lastPaths));

    connect(&statusMessageTimer, &QTimer::timeout, this, &CRenderWindow::restoreStatusMessageTimerTimeout);

    updateAlertOnAudioViewer();
    // Comes last, when every child it places exists.
    updateUi();
}

QString CRenderWindow::ToolHintText(int hint)
{
    switch (hint) {
    case 0:
        return tr("You can draw by clicking mouse at render area. Then, you can edit any shape hiting TAB to "
                  "switch to edition mode");
    case 1:
        return tr("You can select one or more points or you can double click any point to select entire object. "
                  "If you wish to select anothers objects to same selection, just keep Ctrl key down and continue "
                  "double clicking");
    case 2:
        return tr("You can paint freely using a brush. To paint only inside another object, select all these "
                  "objects points using double click, then, switch again to brush tool.");
    case 3:
        return tr("You can erase only inside one or more objects. Just select all these objects points using "
                  "double click, then, switch again to eraser tool.");
    case 4:
        return tr("You can modify deforming and moving anothers objects points, modifying its shapes. Just select "
                  "all these objects points using double click, then, switch again to spatula tool.");
    // Any other index gives a null string, including -1, the value both hint fields start with.
    default:
        return QString();
    }
}

void CRenderWindow::createStatusBar()
{
    statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);

    statusLabel = new QLabel(statusBar);
    // Permanent widgets stay visible while QStatusBar shows a temporary message, which would cover
    // ordinary ones.
    statusBar->addPermanentWidget(statusLabel, 0);

    statusBar->addPermanentWidget(new QLabel(tr("Zoom: "), statusBar));

    zoomSpin = new CSpinBox(statusBar);
    zoomSpin->setSuffix("%");
    zoomSpin->setMinimum(1);
    zoomSpin->setMaximum(10000);
    statusBar->addPermanentWidget(zoomSpin);

    setStatusMessage(0);

    // Connected after the range is set: raising the minimum to 1 moves a spin box from its default
    // 0 and emits valueChanged, which would reach the slot before the canvas exists. QOverload
    // picks the int version of the signal.
    connect(zoomSpin, QOverload<int>::of(&QSpinBox::valueChanged), this, &CRenderWindow::onZoomSpingBoxChanged);
}

void CRenderWindow::createRenderArea()
{
    // These are requests; the OpenGL driver may grant a context with less.
    QGLFormat format;
    format.setDepth(true);
    format.setRgba(true);
    format.setAccum(true);
    format.setStencil(true);
    // Multisampling is asked for only in the high profile. The format is handed over at
    // construction, so a later profile change does not alter this one.
    format.setSampleBuffers(CVeluminaSettings::GetProfile() == CVeluminaSettings::HighProfile);

    renderArea = new CRenderArea(format, this, this);

    updateRecentFilesMenu();
}

// The text is kept even without a tool column, so getStyleSheetText still returns it. Buttons
// inside the column inherit the sheet.
void CRenderWindow::applyStyleSheet(QString styleSheet)
{
    styleSheetText = styleSheet;
    if (toolWindow)
        toolWindow->setStyleSheet(styleSheet);
}

void CRenderWindow::updateUi()
{
    CGlobalDefinitions* metrics = CGlobalDefinitions::instance;
    // Declared at function level because metrics may point to it until the end.
    CGlobalDefinitions defaults;
    if (!metrics)
        metrics = &defaults;

    const int w = width();
    const int h = height();
    const int toolsWidth = metrics->getToolsPanelWidth();
    const int spacing = metrics->getSpacement();
    const int propertiesWidth = metrics->getPropertiesPanelsWidth();
    const int margin = metrics->getMargin();
    const int topBar = metrics->getTopToolBarHeight();
    const int titleHeight = metrics->getWindowTitlePanelHeight();
    const int menuHeight = metrics->getMenuBarHeight();
    const int statusHeight = metrics->getStatusBarHeight();
    const int timelineHeight = metrics->getTimelineHeight();
    // With topBar 40, margin 2, titleHeight 0 and menuHeight 20, the main tool bar covers y 22 to
    // 60 and the content starts at 62, one margin lower.
    const int contentTop = topBar + margin + titleHeight + menuHeight;

    // A menu bar that is not the system's own sits in its reserved strip.
    if (menuBar && !menuBar->isNativeMenuBar())
        menuBar->setGeometry(0, titleHeight, w, menuHeight);

    if (mainToolBar)
        mainToolBar->setGeometry(0, margin + titleHeight + menuHeight, w, topBar - margin);
    if (toolWindow)
        toolWindow->setGeometry(0, contentTop, toolsWidth, h - statusHeight - margin - contentTop);

    // Read back after setGeometry, since a minimum or maximum size can make the column differ from
    // toolsWidth.
    const int columnWidth = toolWindow ? toolWindow->width() : toolsWidth;
    // Only a canvas inside this window takes part in its layout.
    if (renderArea && renderArea->parentWidget() == this)
        renderArea->setGeometry(margin + spacing + toolsWidth, contentTop,
                                w + spacing - propertiesWidth - 5 - columnWidth,
                                h - statusHeight - margin - timelineHeight - contentTop);
    if (QWidget* panels = groupsPanelWidget())
        panels->setGeometry(w - propertiesWidth, contentTop, propertiesWidth, h - statusHeight - margin - contentTop);
    // The timeline starts margin + spacing further left than the canvas and is wider by the same
    // amount, so their right edges meet. With w 1000, tools 40, margin 2, spacing 1 and properties
    // 250, the canvas is 43 + 706 and the timeline 40 + 709, both ending at 749.
    if (QWidget* timeline = timelinePanelWidget())
        timeline->setGeometry(toolsWidth, h - statusHeight - timelineHeight,
                          w + margin + 2 * spacing - propertiesWidth - 5 - columnWidth, timelineHeight);
    if (statusBar)
        statusBar->setGeometry(0, h - statusHeight, w, statusHeight);
}

QPushButton* CRenderWindow::createToolButton(int index, C2DMeshRender* tool, const QString& description,
                                             const QString& shortcut, const QImage* icon)
{
    QPushButton* button = new QPushButton(toolWindow);
    button->setGeometry(5, 5 + 40 * index, 30, 30);
    // Keeps the keyboard focus where it was when the button is clicked.
    button->setFocusPolicy(Qt::NoFocus);
    button->setObjectName("ToolBar_QPushButton");
    button->setToolTip(description + " " + shortcut);
    // A child added to a parent that is already visible stays hidden until shown.
    button->show();
    // Clicks and the shortcut reach different methods of the tool: onButtonClick here, activated
    // below.
    if (tool) {
        toolWindow->addToolButton(tool, button);
        connect(button, &QPushButton::clicked, tool, &C2DMeshRender::onButtonClick);
    }
    if (icon && !icon->isNull())
        button->setIcon(QIcon(QPixmap::fromImage(*icon)));
    button->setIconSize(QSize(26, 26));

    if (!shortcut.trimmed().isEmpty()) {
        // Owned by the window, not the button, so it works wherever the focus is in the window and
        // outlives the button. NativeText reads the key names as the platform writes them.
        QShortcut* key = new QShortcut(QKeySequence(shortcut, QKeySequence::NativeText), this);
        key->setContext(Qt::WindowShortcut);
        if (tool)
            connect(key, &QShortcut::activated, tool, &C2DMeshRender::activated);
    }
    return button;
}

void CRenderWindow::loadAllMeshRendersToolButtons()
{
    if (!renderArea)
        return;
    // Counts buttons, not list entries, so a null entry leaves no gap: with tool, null, tool, the
    // second button gets index 1 and y 45.
    int index = 0;
    for (C2DMeshRender* tool : renderArea->meshRenders) {
        if (!tool)
            continue;
        // A tool's settings panel is made the first time the tool is chosen
        // (CRenderArea::loadRenderSettings), not with its button.
        const QImage* icon = tool->getToolIcon();
        // Both icons may be null; createToolButton then leaves the button without one.
        if (!icon)
            icon = tool->getIcon();
        createToolButton(index, tool, tool->getDescription(), tool->getShortCutKeySequence(), icon);
        ++index;
    }
    // Runs after the loop, so the tool it loads already has its button.
    renderArea->loadInitialMeshRender();
}

// Without a canvas it passes null, so markTool has to accept a null tool.
void CRenderWindow::markCurrentTool()
{
    if (toolWindow)
        toolWindow->markTool(renderArea ? renderArea->getCurrentMeshRender() : nullptr);
}

void CRenderWindow::createWindowButtons()
{
    closeButton = new QPushButton(this);
    closeButton->setFocusPolicy(Qt::NoFocus);
    closeButton->setIcon(QIcon(":images/buttonClose.png"));
    closeButton->setStyleSheet(TitleButtonStyle);
    connect(closeButton, &QPushButton::clicked, this, &CRenderWindow::onCloseButtonClicked);

    maximizeButton = new QPushButton(this);
    maximizeButton->setFocusPolicy(Qt::NoFocus);
    maximizeButton->setIcon(QIcon(":images/buttonMaximize.png"));
    maximizeButton->setStyleSheet(TitleButtonStyle);
    connect(maximizeButton, &QPushButton::clicked, this, &CRenderWindow::onMaximizeButtonClicked);

    minimizeButton = new QPushButton(this);
    minimizeButton->setFocusPolicy(Qt::NoFocus);
    minimizeButton->setIcon(QIcon(":images/buttonMinimize.png"));
    minimizeButton->setStyleSheet(TitleButtonStyle);
    connect(minimizeButton, &QPushButton::clicked, this, &CRenderWindow::onMinimizeButtonClicked);
}

// The window draws nothing of its own; the children still paint themselves.
void CRenderWindow::paintEvent(QPaintEvent*) {}

void CRenderWindow::resizeEvent(QResizeEvent*)
{
    updateUi();
}
