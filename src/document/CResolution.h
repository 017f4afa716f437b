#pragma once

#include <QString>
#include <QVector>

class QWidget;

// A page-size preset: a name and a page width and height in pixels. The
// program's presets live in Resolutions; the first one is the user-defined
// size, rewritten to fit opened or resized documents.
class CResolution
{
public:
    CResolution() = default;
    CResolution(QString name, float width, float height, int extra);

    QString name;
    float width = 0.0f;
    float height = 0.0f;
    int extra = 0;
    int index = 0;   // position in Resolutions, written by RegisterResolutions

    static QVector<CResolution> Resolutions;
    static int logicalDpiX;

    // Reads the widget's horizontal logical DPI and appends the nine presets,
    // numbering each with its position.
    static void RegisterResolutions(QWidget* widget);
    static float convertCmToPixels(float cm);
    // Rewrites the first preset to the given size; name and extra are not used.
    static void RedefineUserDefinedResolution(QString name, float width, float height, int extra);

    // Position of the preset whose truncated size is width x height: the
    // presets after the first in order, the user-defined one last; -1 if none.
    static int IndexOfSize(int width, int height);
};
