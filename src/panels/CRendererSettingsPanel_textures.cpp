// The tool panel's brush textures and pen presets: importing an image as a
// new brush texture, the texture strip's choice, and saving and loading the
// tool's pen through the brush library.
#include "panels/CRendererSettingsPanel.h"

#include <QDebug>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

#include "canvas/CRenderArea.h"
#include "colour/CHSVColorWidget.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "panels/CBrushTextureSelector.h"
#include "panels/CPreviewFileDialog.h"
#include "prompt/CPromptService.h"
#include "renderers/C2DMeshRender.h"

#if __has_include("selection/CGroupsDialog.h")
#include "selection/CGroupsDialog.h"
#define VELUMINA_HAS_GROUPS_DIALOG 1
#endif

namespace {

// A texture name for an imported file: the file's base name, numbered when
// the document already has a texture of that name, so that an import never
// takes the place of a texture the drawing uses.
QString newTextureName(const CDrawn* drawn, const QString& path)
{
    QString base = QFileInfo(path).completeBaseName().trimmed();
    if (base.isEmpty())
        base = QStringLiteral("texture");
    QString name = base;
    for (int n = 2; drawn && drawn->containTextureByName(name); ++n)
        name = base + QLatin1Char(' ') + QString::number(n);
    return name;
}

// Asks a name for a new pen preset among the existing ones; empty when
// cancelled.
QString askPresetName(QWidget* parent, const QStringList& names)
{
    const QString label = CRendererSettingsPanel::tr("Select a name for this brush");
    const QString title = CRendererSettingsPanel::tr("Save your brush to library");
#ifdef VELUMINA_HAS_GROUPS_DIALOG
    CGroupsDialog dialog(label, names, false, false, parent);
    dialog.setWindowTitle(title);
    if (CPromptService::instance().run(&dialog) != QDialog::Accepted)
        return QString();
    return dialog.getSelectedGroup();
#else
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setComboBoxItems(names);
    dialog.setComboBoxEditable(true);
    dialog.setTextValue(QString());
    if (CPromptService::instance().run(&dialog) != QDialog::Accepted)
        return QString();
    return dialog.textValue();
#endif
}

void warnAboutTexture(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, CRendererSettingsPanel::tr("Be aware!"), text, QMessageBox::Ok);
    CPromptService::instance().run(&box);
}

} // namespace

void CRendererSettingsPanel::onAddBrushTextureButtonClick(bool)
{
    const QString path = CPreviewFileDialog::chooseImageFile(this, tr("Import brush texture"));
    if (path.isEmpty())
        return;

    CRenderArea* area = render ? render->renderArea : CRenderArea::renderArea;
    CDrawn* drawn = area ? area->getDrawn() : nullptr;
    if (area)
        area->commitDrawn();
    auto* texture = new CTexture(newTextureName(drawn, path));
    const bool loaded = texture->load(path) && !texture->isNull();
    if (loaded && drawn) {
        // The document uploads the texture into the canvas's context.
        MakeCanvasContextCurrent(area);
        texture = drawn->replaceOrAddTexture(texture);
    } else {
        qDebug() << "Brush texture not imported: no image in" << path;
        delete texture;
        texture = nullptr;
    }

    if (CVeluminaSettings* settings = CVeluminaSettings::Instance) {
        settings->setLastImageFolder(QFileInfo(path).absolutePath());
        settings->commit();
    }
    if (texture && !texture->isSquareSize())
        warnAboutTexture(tr("Velumina loves only square textures. Textures with different aspect ratios and sizes, "
                            "can result in some strange artifacts"));
    if (texture && texture->hasColors())
        warnAboutTexture(tr("Velumina textures should use only colors in grayscale(full black to full white) and with "
                            "alpha channel. The texture you just loaded, is using another color relationship. Maybe is "
                            "not using grayscale and this can bring you some strange effects when using this texture "
                            "with a brush"));
    brushTextureSelector->update();
}

void CRendererSettingsPanel::onTextureSelectionChanged(CTexture* texture, int)
{
    if (!render || !render->pen)
        return;
    render->currentTexture = texture;
    render->pen->texture = texture;
    if (texture) {
        render->pen->textureName = texture->name;
        render->pen->color = render->kind == C2DMeshRender::KindPen ? foregroundColorWidget->getColor()
                                                                    : fillColorWidget->getColor();
        render->pen->applyColorToTexture(render->pen->color);
    } else {
        render->pen->textureName.clear();
    }
    updateExplainWidgets();
}

void CRendererSettingsPanel::onSaveBrushToFileButtonClick(bool)
{
    if (!render || !render->pen)
        return;
    const QStringList names = render->getPenNameList();
    const QString name = askPresetName(this, names);
    if (name.isEmpty())
        return;
    if (names.contains(name)) {
        const int answer = CPromptService::instance().showMessage(
            nullptr, QMessageBox::Information, tr("Are you sure?"),
            tr("This brush already exists. Are you really sure you want to override it?"),
            QMessageBox::Yes | QMessageBox::No);
        if (answer == QMessageBox::No)
            return;
    }
    const QString path = render->getPathForThisPen(name);
    if (path.isEmpty() || !render->exportPenSettingsToFile(path))
        CPromptService::instance().showMessage(this, QMessageBox::Warning, tr("Save your brush to library"),
                                               tr("The brush could not be saved under the name '%1'.").arg(name));
}

void CRendererSettingsPanel::onLoadBrushToFileButtonClick(bool)
{
    if (!render || !render->pen)
        return;
    // The tool runs the brush library beside the property area and loads the
    // picked preset, which refreshes this panel.
    render->showPenSelectionDialog();
    updateExplainWidgets();
}
