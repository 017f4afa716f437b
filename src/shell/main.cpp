// Entry point of Velumina.
#include <QCoreApplication>
#include <QFile>
#include <QPointer>

#include "document/CVeluminaSettings.h"
#include "help/CWhatsNewDialog.h"
#include "images/VeluminaResources.h"
#include "online/CCrashHandler.h"
#include "platform/CLaunchClock.h"
#include "platform/CPlatform.h"
#include "shell/CApplication.h"
#include "shell/CGlobalDefinitions.h"
#include "shell/CRenderWindow.h"
#include "shell/CSplashForm.h"
#include "shell/CStartUp.h"
#include "canvas/CRenderArea.h"

int main(int argc, char* argv[])
{
    // Qt builds per-application folders from these names, so they are set before any path is asked
    // for.
    QCoreApplication::setApplicationName("Velumina");
    QCoreApplication::setApplicationVersion(VELUMINA_VERSION);
    QCoreApplication::setOrganizationName("Velumina");

    // Qt takes the scaling settings into account when the application object is created, so they
    // must come before it.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);

    // Sets an environment variable that Qt reads at application start; after the CApplication line
    // it would come too late.
    CStartUp::ApplyInterfaceScale(CVeluminaSettings::GetApplicationSettingsFileName());
    CStartUp::ApplySystemVersion(CPlatform::SystemVersion());

    CApplication app(argc, argv);
    initVeluminaResources();

    const QString dumpFile = CStartUp::CrashDumpFilePath();
    const QString crashReportsFolder = CPlatform::CrashReportsFolder();
    WinCrashHandler::install(crashReportsFolder);

    CStartUp::OpenLog(CStartUp::LogFilePath());

    bool wasThereADump = false;
    // Checked at start, so dumps found here were left by an earlier run. They are joined into one
    // file, whose path goes to the main window together with the flag.
    if (WinCrashHandler::hasDumps(crashReportsFolder)) {
        QFile::remove(dumpFile);
        WinCrashHandler::concatenateLogs(crashReportsFolder, dumpFile);
        wasThereADump = true;
    }

    // Installed after OpenLog(), so the first message handled already finds the log opened, if
    // that succeeded.
    qInstallMessageHandler(CStartUp::LogMessage);
    CLaunchClock::Mark("application ready");

    CGlobalDefinitions::createInstance();

    CWhatsNewDialog::RegisterWhatsNew(
        "V_2_7_2", "Lesson87/Lesson87.html",
        QCoreApplication::translate(
            "main",
            "This 2.7.2 version, is the same 2.7.1 version plus new tutorials and online documentation. Check it out "
            "now what's new in Velumina 2.7.1 version. <span style=\"color:#fce94f;\"><b>The Oscar goes to the new "
            "ways of create groups</b></span>, but a lot of bugs have been fixed."));

    QString styleSheet;
    QFile styleSheetFile(":images/stylesheet.css");
    // If the style sheet cannot be read, the text stays empty and the program starts with the
    // default look.
    if (styleSheetFile.open(QIODevice::ReadOnly))
        styleSheet = QString::fromUtf8(styleSheetFile.readAll());
    app.setStyleSheet(styleSheet);

    QCoreApplication::processEvents();

    int result = 0;
    {
        // The inner block destroys the window before the crash handler and the log are shut down,
        // so messages from its destruction are still logged.
        CRenderWindow window(wasThereADump, dumpFile, nullptr);
        window.applyStyleSheet(styleSheet);
        CLaunchClock::Mark("main window built");

        window.show();
        window.getRenderArea()->centerDrawn();
        window.getRenderArea()->setFocus(Qt::OtherFocusReason);
        window.showMaximized();
        // Centred again because maximising can change the size of the drawing area.
        window.getRenderArea()->centerDrawn();
        window.getRenderArea()->setFocus(Qt::OtherFocusReason);
        CLaunchClock::Mark("main window shown");
        window.getRenderArea()->warmUpDrawingSoon();

        // Skipped when there is no splash form.
        if (QPointer<CSplashForm> splash = CSplashForm::instance)
            splash->loading(app.fileOpenPath);

        // Blocks until the program is told to quit.
        CApplication::exec();

        QFile::remove(dumpFile);
    }
    WinCrashHandler::uninstall();
    CStartUp::CloseLog();
    // Null puts Qt's own message handler back.
    qInstallMessageHandler(nullptr);
    return result;
}
