#pragma once

#include "renderers/C2DMeshRender.h"

class CRendererSettingsPanelForImporter;

// The predefined-shapes tool: a click inserts the shape chosen in the
// panel's library at the click point (centred on it, then the selection tool
// takes over so that a drag scales it); a Shift click merges the shape into
// the selection through the merge options dialog.
class CImporterMeshRender : public C2DMeshRender
{
    Q_OBJECT

public:
    explicit CImporterMeshRender(CRenderArea* area);

    QImage* getIcon() override { return icon; }
    QImage* getToolIcon() override;
    QString getDescription() override;
    QString getShortCutKeySequence() override { return QStringLiteral("Ctrl+9"); }
    CRendererSettingsPanel* getSettingsPanel() override;
    void mouseDown(int x, int y, int button) override;
    void mouseMove(int x, int y, int button) override;
    void mouseUp(int x, int y, int button) override;
    bool isSerializable() override { return false; }
    bool hasBrushNature() override { return false; }
    bool hasPenNature() override { return false; }
    bool hasDummyNature() override { return false; }

    bool getJustPlaced() const { return justPlaced; }

private:
    bool justPlaced = false;
    CRendererSettingsPanelForImporter* importerPanel = nullptr;
};
