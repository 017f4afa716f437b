/*
 * Keeps the shared list of page-size presets in pixels, converting the paper sizes from
 * centimetres with the logical DPI. RegisterResolutions has to run first: it settles the DPI
 * before the conversions use it, then fills the list. RedefineUserDefinedResolution rewrites slot
 * 0 of that list, and IndexOfSize searches it by whole pixels.
 */
#include "document/CResolution.h"

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <utility>

QVector<CResolution> CResolution::Resolutions;
int CResolution::logicalDpiX = 96;

namespace {

// Truncating lets a paper size match a whole-pixel page: at 96 dpi A4 is about 793.7 x 1122.5 and
// matches 793 x 1122.
bool hasSize(const CResolution& resolution, int width, int height)
{
    return static_cast<int>(resolution.width) == width && static_cast<int>(resolution.height) == height;
}

} // namespace

CResolution::CResolution(QString name, float width, float height, int extra)
    : name(std::move(name)), width(width), height(height), extra(extra), index(0)
{
}

void CResolution::RegisterResolutions(QWidget* widget)
{
    if (widget) {
        logicalDpiX = widget->logicalDpiX();
    } else if (QGuiApplication::primaryScreen()) {
        logicalDpiX = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchX());
        qWarning("CResolution::RegisterResolutions: no widget, using the primary screen's %d dpi", logicalDpiX);
    } else {
        qWarning("CResolution::RegisterResolutions: no widget, using %d dpi", logicalDpiX);
    }

    // Call this once: the presets are appended to whatever the list already holds, and the
    // user-defined one must land in slot 0.
    Resolutions.append(CResolution("User defined (1920x1080 px)", 1920, 1080, 0));
    Resolutions.append(CResolution("FULL HD (1920x1080 px)", 1920, 1080, 0));
    Resolutions.append(CResolution("HD TV (1280x720 px)", 1280, 720, 0));
    Resolutions.append(CResolution("NTSC (720x486 px)", 720, 486, 0));
    Resolutions.append(CResolution("A0 (84,10 x 118,90 cm)", convertCmToPixels(84.1f), convertCmToPixels(118.9f), 0));
    Resolutions.append(CResolution("A1 (59,40 x 84,10 cm)", convertCmToPixels(59.4f), convertCmToPixels(84.1f), 0));
    Resolutions.append(CResolution("A2 (42,0 x 59,40 cm)", convertCmToPixels(42.0f), convertCmToPixels(59.4f), 0));
    Resolutions.append(CResolution("A3 (29,70 x 42,0 cm)", convertCmToPixels(29.7f), convertCmToPixels(42.0f), 0));
    Resolutions.append(CResolution("A4 (21,0 x 29,7 cm)", convertCmToPixels(21.0f), convertCmToPixels(29.7f), 0));

    for (int i = 0; i < Resolutions.size(); ++i)
        Resolutions[i].index = i;
}

float CResolution::convertCmToPixels(float cm)
{
    const float dpi = static_cast<float>(logicalDpiX);
    return cm * dpi / 2.54f;
}

void CResolution::RedefineUserDefinedResolution(QString name, float width, float height, int extra)
{
    Q_UNUSED(name)
    Q_UNUSED(extra)
    if (Resolutions.isEmpty()) {
        qWarning("CResolution::RedefineUserDefinedResolution: the presets are not registered");
        return;
    }
    CResolution& userDefined = Resolutions[0];
    // Six significant digits: a width of 793.7008 is shown as 793.701.
    userDefined.name = QString("User defined (") + QString::number(width, 'g', 6) + "x"
                       + QString::number(height, 'g', 6) + " px)";
    userDefined.width = width;
    userDefined.height = height;
}

int CResolution::IndexOfSize(int width, int height)
{
    // Slot 0 starts with the same size as FULL HD in slot 1, so it is tried last: 1920 x 1080
    // gives 1, not 0.
    for (int i = 1; i < Resolutions.size(); ++i) {
        if (hasSize(Resolutions.at(i), width, height))
            return i;
    }
    if (!Resolutions.isEmpty() && hasSize(Resolutions.at(0), width, height))
        return 0;
    return -1;
}
