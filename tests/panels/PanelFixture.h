#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTest>

#include "canvas/CanvasFixture.h"
#include "colour/CColorPaletteUIManager.h"
#include "colour/ColourTestSupport.h"
#include "panels/CRendererSettingsPanel.h"

// The main window's canvas with its tools and a document; each tool's panel
// is made on request, sized as in the window's property area and shown. The
// palette file of the run is removed before and after.
class PanelFixture : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        QFile::remove(CVeluminaSettings::GetApplicationColorPaletteFileName());
    }

    void TearDown() override
    {
        for (C2DMeshRender* tool : area->workMeshRenders)
            if (tool && tool->settingsPanel)
                tool->settingsPanel->hide();
        CanvasFixture::TearDown();
        delete CRendererSettingsPanel::PaletteManager;
        CRendererSettingsPanel::PaletteManager = nullptr;
        QFile::remove(CVeluminaSettings::GetApplicationColorPaletteFileName());
    }

    // The tool's panel, shown at the property area's size.
    template <typename Panel = CRendererSettingsPanel>
    Panel* panelOf(C2DMeshRender* tool)
    {
        auto* panel = dynamic_cast<Panel*>(tool->getSettingsPanel());
        EXPECT_NE(panel, nullptr);
        if (!panel)
            return nullptr;
        panel->resize(PanelWidth, PanelHeight);
        panel->show();
        QApplication::processEvents();
        return panel;
    }

    static constexpr int PanelWidth = 345;
    static constexpr int PanelHeight = 900;
};
