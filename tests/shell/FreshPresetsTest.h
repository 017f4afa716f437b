#pragma once

#include <gtest/gtest.h>

#include <QVector>
#include <QWidget>

#include "document/CResolution.h"

// Each test works on a fresh copy of the nine page-size presets and leaves
// the program's list as it found it.
class FreshPresetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = CResolution::Resolutions;
        CResolution::Resolutions.clear();
        QWidget screenWidget;
        CResolution::RegisterResolutions(&screenWidget);
    }

    void TearDown() override { CResolution::Resolutions = saved; }

    QVector<CResolution> saved;
};
