#include "colour/CColorPaletteUIManager.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "document/CVeluminaSettings.h"

namespace {

// A palette file larger than this is not a palette file.
constexpr qint64 MaxPaletteFileSize = 16 * 1024 * 1024;

} // namespace

CColorPaletteUIManager::CColorPaletteUIManager(QObject* parent)
    : QObject(parent)
{
}

CColorPaletteUIManager::~CColorPaletteUIManager() = default;

QString CColorPaletteUIManager::GetPaletteFileName()
{
    return QFileInfo(CVeluminaSettings::GetApplicationSettingsFileName()).absolutePath() + "/palettes.json";
}

bool CColorPaletteUIManager::loadColorPalettes()
{
    QFile file(GetPaletteFileName());
    if (!file.exists())
        return false;
    if (file.size() > MaxPaletteFileSize || !file.open(QIODevice::ReadOnly)) {
        qWarning() << "CColorPaletteUIManager::loadColorPalettes() - cannot read" << file.fileName();
        return false;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qWarning() << "CColorPaletteUIManager::loadColorPalettes() - malformed palette file" << file.fileName()
                   << error.errorString();
        return false;
    }
    QList<Palette> read;
    const QJsonArray list = document.object().value("palettes").toArray();
    for (const QJsonValue& entry : list) {
        const QJsonObject object = entry.toObject();
        Palette palette;
        palette.name = object.value("name").toString();
        for (const QJsonValue& cell : object.value("colors").toArray())
            palette.colors.append(QColor(cell.toString()));
        read.append(palette);
    }
    palettes = read;
    return true;
}

QStringList CColorPaletteUIManager::getPaletteNames() const
{
    QStringList names;
    for (const Palette& p : palettes)
        names << p.name;
    return names;
}
