#include "shell/CRenderWindow.h"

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
#include "help/CLessonsWidget.h"
#include "shell/CGlobalDefinitions.h"
#include "shell/CMainToolBar.h"
#include "shell/CSplashForm.h"
#include "shell/CToolWindow.h"
#include "shell/Timer.h"

#if __has_include("renderers/C2DMeshRender.h")
#include "renderers/C2DMeshRender.h"
#define VELUMINA_HAS_MESH_RENDER 1
#endif
#if __has_include("selection/CGroupsWidget.h")
#include "selection/CGroupsWidget.h"
#define VELUMINA_HAS_GROUPS_WIDGET 1
#endif
#if __has_include("timeline/CTimelinePanel.h")
#include "timeline/CTimelinePanel.h"
#define VELUMINA_HAS_TIMELINE_PANEL 1
#endif
#if __has_include("timeline/CTimelineWidget.h")
#include "timeline/CTimelineWidget.h"
#define VELUMINA_HAS_TIMELINE_WIDGET 1
#endif
#if __has_include("panels/CRendererSettingsPanel.h")
#include "panels/CRendererSettingsPanel.h"
#endif
#if __has_include("shell/CSpinBox.h")
#include "shell/CSpinBox.h"
#define VELUMINA_HAS_SPIN_BOX 1
#endif

CRenderWindow* CRenderWindow::instance = nullptr;

// The player's wall clock.
Timer fpsMeasure;
float fpsMeasureCurrentTimeAtStart = 0;

namespace {

const char* const TitleButtonStyle =
    "QPushButton {border-width: 0px;background-color: transparent;border-color: #1e1e1e;border-style: solid;"
    "border-radius: 0;padding: 3px;font-size: 12px;padding-left: 5px;padding-right: 5px;}"
    "QPushButton:hover{ background-color: #aeaeae;}QPushButton:pressed{ background-color: #fefefe;}";

// Hands a tool's settings panel to the right-hand panel when that panel
// takes tool panels.
template <typename Panels, typename Panel>
auto addToolPanel(Panels* panels, Panel* panel, int) -> decltype(panels->add(panel), void())
{
    panels->add(panel);
}

template <typename Panels, typename Panel>
void addToolPanel(Panels*, Panel*, long)
{
}

#ifdef VELUMINA_HAS_MESH_RENDER
// What a tool tells about itself for its button; a renderer base without
// these answers gives an empty text and no picture.
template <typename Tool>
auto toolDescription(Tool* tool, int) -> decltype(QString(tool->getDescription()))
{
    return tool->getDescription();
}

template <typename Tool>
QString toolDescription(Tool*, long)
{
    return QString();
}

template <typename Tool>
auto toolShortcut(Tool* tool, int) -> decltype(QString(tool->getShortCutKeySequence()))
{
    return tool->getShortCutKeySequence();
}

template <typename Tool>
QString toolShortcut(Tool*, long)
{
    return QString();
}

template <typename Tool>
auto toolIcon(Tool* tool, int) -> decltype(static_cast<const QImage*>(tool->getToolIcon()),
                                           static_cast<const QImage*>(tool->getIcon()))
{
    const QImage* icon = tool->getToolIcon();
    return icon ? icon : tool->getIcon();
}

template <typename Tool>
const QImage* toolIcon(Tool*, long)
{
    return nullptr;
}

// Styles a tool's settings panel and hands it to the right-hand panel.
template <typename Tool, typename Panels>
auto addSettingsPanel(Tool* tool, Panels* panels, const QString& styleSheet, int)
    -> decltype(static_cast<QWidget*>(tool->getSettingsPanel()), void())
{
    auto* panel = tool->getSettingsPanel();
    if (!panel)
        return;
    panel->setStyleSheet(styleSheet);
    if (panels)
        addToolPanel(panels, panel, 0);
}

template <typename Tool, typename Panels>
void addSettingsPanel(Tool*, Panels*, const QString&, long)
{
}
#endif

} // namespace

QWidget* CRenderWindow::groupsPanelWidget() const
{
#ifdef VELUMINA_HAS_GROUPS_WIDGET
    return groupsWidget;
#else
    return nullptr;
#endif
}

QWidget* CRenderWindow::timelinePanelWidget() const
{
#ifdef VELUMINA_HAS_TIMELINE_PANEL
    return timelinePanel;
#else
    return nullptr;
#endif
}

CRenderWindow::CRenderWindow(bool wasThereADump, QString dumpFile, QWidget* parent)
    : QWidget(parent), wasThereADump(wasThereADump), dumpFile(dumpFile)
{
    instance = this;

    if (QFile::exists(CVeluminaSettings::GetApplicationSettingsFileName()))
        firstTimeUsingVelumina = false;

    CVeluminaSettings* settings = CVeluminaSettings::Instance;
    if (!settings)
        settings = CVeluminaSettings::LoadMainInstance();
    settings->setProfileOnDisk(settings->getProfile());

    usageClock.start();

    splashForm = new CSplashForm(this);
    splashForm->showSplash();

    lessonsWidget = new CLessonsWidget(nullptr);

    zoomSpin = nullptr;
    setWindowTitle(tr("Velumina"));

    if (CResolution::Resolutions.isEmpty())
        CResolution::RegisterResolutions(this);

    createStatusBar();

    mainToolBar = new CMainToolBar(this);
    toolWindow = new CToolWindow(this);

    createMenuBar();

#ifdef VELUMINA_HAS_GROUPS_WIDGET
    groupsWidget = new CGroupsWidget(this);
#endif
    dragging = false;
    isCtrlDown = false;
    isShiftDown = false;

    createRenderArea();

#ifdef VELUMINA_HAS_TIMELINE_PANEL
    timelinePanel = new CTimelinePanel(this);
#ifdef VELUMINA_HAS_TIMELINE_WIDGET
    connectCommand(timelinePanel->getTimelineWidget(), SIGNAL(onSeekToFrame(double)),
                   SLOT(onTimelineSeekToFrame(double)));
#endif
#endif

    setMinimumSize(800, 451);

    if (splashForm)
        splashForm->setLoadingStatus("", false);

    const QStringList lastPaths = renderArea->lastSavedProjects->getLastProjectsPath();

    createShortcuts();

    connectCommand(&playTimer, SIGNAL(timeout()), SLOT(onAnimationNextFrame()));

    applyAudioSettingsChange(settings->getAudioDeviceName(), settings->getAudioSampleRate());

    renderArea->refresh(false);

    if (CSplashForm::instance)
        QMetaObject::invokeMethod(CSplashForm::instance, "setLastOpenedProjects", Qt::QueuedConnection,
                                  Q_ARG(QStringList, lastPaths));

    connect(&statusMessageTimer, &QTimer::timeout, this, &CRenderWindow::restoreStatusMessageTimerTimeout);

    updateAlertOnAudioViewer();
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
    default:
        return QString();
    }
}

void CRenderWindow::createStatusBar()
{
    statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);

    statusLabel = new QLabel(statusBar);
    statusBar->addPermanentWidget(statusLabel, 0);

    statusBar->addPermanentWidget(new QLabel(tr("Zoom: "), statusBar));

#ifdef VELUMINA_HAS_SPIN_BOX
    zoomSpin = new CSpinBox(statusBar);
#else
    zoomSpin = new QSpinBox(statusBar);
#endif
    zoomSpin->setSuffix("%");
    zoomSpin->setMinimum(1);
    zoomSpin->setMaximum(10000);
    statusBar->addPermanentWidget(zoomSpin);

    setStatusMessage(0);

    connect(zoomSpin, QOverload<int>::of(&QSpinBox::valueChanged), this, &CRenderWindow::onZoomSpingBoxChanged);
}

void CRenderWindow::createRenderArea()
{
    QGLFormat format;
    format.setDepth(true);
    format.setRgba(true);
    format.setAccum(true);
    format.setStencil(true);
    format.setSampleBuffers(CVeluminaSettings::GetProfile() == CVeluminaSettings::HighProfile);

    renderArea = new CRenderArea(format, this, this);

    updateRecentFilesMenu();
}

void CRenderWindow::applyStyleSheet(QString styleSheet)
{
    styleSheetText = styleSheet;
    if (toolWindow)
        toolWindow->setStyleSheet(styleSheet);
}

void CRenderWindow::updateUi()
{
    CGlobalDefinitions* metrics = CGlobalDefinitions::instance;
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
    const int contentTop = topBar + margin + titleHeight + menuHeight;

    // A menu bar that is not the system's own sits in its reserved strip.
    if (menuBar && !menuBar->isNativeMenuBar())
        menuBar->setGeometry(0, titleHeight, w, menuHeight);

    if (mainToolBar)
        mainToolBar->setGeometry(0, margin + titleHeight + menuHeight, w, topBar - margin);
    if (toolWindow)
        toolWindow->setGeometry(0, contentTop, toolsWidth, h - statusHeight - margin - contentTop);

    const int columnWidth = toolWindow ? toolWindow->width() : toolsWidth;
    if (renderArea)
        renderArea->setGeometry(margin + spacing + toolsWidth, contentTop,
                                w + spacing - propertiesWidth - 5 - columnWidth,
                                h - statusHeight - margin - timelineHeight - contentTop);
    if (QWidget* panels = groupsPanelWidget())
        panels->setGeometry(w - propertiesWidth, contentTop, propertiesWidth, h - statusHeight - margin - contentTop);
    if (QWidget* timeline = timelinePanelWidget())
        timeline->setGeometry(toolsWidth, h - statusHeight - timelineHeight,
                          w + margin + 2 * spacing - propertiesWidth - 5 - columnWidth, timelineHeight);
    if (statusBar)
        statusBar->setGeometry(0, h - statusHeight, w, statusHeight);
}

QPushButton* CRenderWindow::createToolButton(int index, QObject* tool, const QString& description,
                                             const QString& shortcut, const QImage* icon)
{
    QPushButton* button = new QPushButton(toolWindow);
    button->setGeometry(5, 5 + 40 * index, 30, 30);
    button->setFocusPolicy(Qt::NoFocus);
    button->setObjectName("ToolBar_QPushButton");
    button->setToolTip(description + " " + shortcut);
    button->show();
    if (tool && !connect(button, SIGNAL(clicked(bool)), tool, SLOT(onButtonClick(bool))))
        qWarning() << "Tool button" << index << "could not be connected to its tool";
    if (icon && !icon->isNull())
        button->setIcon(QIcon(QPixmap::fromImage(*icon)));
    button->setIconSize(QSize(26, 26));

    if (!shortcut.trimmed().isEmpty()) {
        QShortcut* key = new QShortcut(QKeySequence(shortcut, QKeySequence::NativeText), this);
        key->setContext(Qt::WindowShortcut);
        if (tool)
            connect(key, SIGNAL(activated()), tool, SLOT(activated()));
    }
    return button;
}

void CRenderWindow::loadAllMeshRendersToolButtons()
{
#ifdef VELUMINA_HAS_MESH_RENDER
    int index = 0;
    for (C2DMeshRender* tool : renderArea->meshRenders) {
        addSettingsPanel(tool, groupsWidget, styleSheetText, 0);
        createToolButton(index, tool, toolDescription(tool, 0), toolShortcut(tool, 0), toolIcon(tool, 0));
        ++index;
    }
#endif
    renderArea->loadInitialMeshRender();
}

void CRenderWindow::createWindowButtons()
{
    closeButton = new QPushButton(this);
    closeButton->setFocusPolicy(Qt::NoFocus);
    closeButton->setIcon(QIcon(":images/buttonClose.png"));
    closeButton->setStyleSheet(TitleButtonStyle);
    connectCommand(closeButton, SIGNAL(clicked(bool)), SLOT(onCloseButtonClicked(bool)));

    maximizeButton = new QPushButton(this);
    maximizeButton->setFocusPolicy(Qt::NoFocus);
    maximizeButton->setIcon(QIcon(":images/buttonMaximize.png"));
    maximizeButton->setStyleSheet(TitleButtonStyle);
    connectCommand(maximizeButton, SIGNAL(clicked(bool)), SLOT(onMaximizeButtonClicked(bool)));

    minimizeButton = new QPushButton(this);
    minimizeButton->setFocusPolicy(Qt::NoFocus);
    minimizeButton->setIcon(QIcon(":images/buttonMinimize.png"));
    minimizeButton->setStyleSheet(TitleButtonStyle);
    connectCommand(minimizeButton, SIGNAL(clicked(bool)), SLOT(onMinimizeButtonClicked(bool)));
}

bool CRenderWindow::connectCommand(QObject* sender, const char* signal, const char* slot)
{
    if (!sender || !signal || !slot)
        return false;
    // SLOT() texts start with a code digit before the signature.
    const QByteArray signature = QMetaObject::normalizedSignature(slot + 1);
    if (metaObject()->indexOfSlot(signature.constData()) < 0) {
        qDebug("Command %s is not available in this build", signature.constData());
        return false;
    }
    return connect(sender, signal, this, slot);
}

void CRenderWindow::paintEvent(QPaintEvent*) {}

void CRenderWindow::resizeEvent(QResizeEvent*)
{
    updateUi();
}
