// Entry point of Velumina.
#include <QApplication>
#include <QFile>

#include "images/VeluminaResources.h"

int main(int argc, char* argv[])
{
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Velumina");
    QApplication::setApplicationVersion(VELUMINA_VERSION);
    QApplication::setOrganizationName("Velumina");
    initVeluminaResources();

    QFile styleSheet(":images/stylesheet.css");
    if (styleSheet.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(styleSheet.readAll()));

    return 0;
}
