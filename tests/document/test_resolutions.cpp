/*
 * Checks the table of page sizes in the static list CResolution::Resolutions: how it is filled,
 * how its first entry is redefined and how a size is looked up. Paper sizes are given in
 * centimetres and become pixels through the DPI of the widget passed to RegisterResolutions, so
 * the tests use a widget with a chosen DPI. The list and logicalDpiX are global; the fixture saves
 * both, empties the list and puts both back afterwards.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "document/CResolution.h"

namespace {

// A widget that reports a chosen logical DPI, as a screen of that DPI would.
class DpiWidget : public QWidget {
public:
    explicit DpiWidget(int dpi) : dpi(dpi) {}

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        // Only the two logical DPI queries are answered here; the other metrics stay those of a
        // real QWidget.
        if (metric == PdmDpiX || metric == PdmDpiY)
            return dpi;
        return QWidget::metric(metric);
    }

private:
    int dpi;
};

class ResolutionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = CResolution::Resolutions;
        previousDpi = CResolution::logicalDpiX;
        // Registration must start from an empty list, or the counts and positions checked below
        // would depend on earlier tests.
        CResolution::Resolutions.clear();
    }
    void TearDown() override
    {
        CResolution::Resolutions = previous;
        CResolution::logicalDpiX = previousDpi;
    }

    void registerAt(int dpi)
    {
        // The widget is gone when this returns; the tests then work from the registered sizes
        // alone.
        DpiWidget widget(dpi);
        CResolution::RegisterResolutions(&widget);
    }

private:
    QVector<CResolution> previous;
    int previousDpi = 0;
};

TEST_F(ResolutionsTest, RegistersNinePresetsInOrderAt72Dpi)
{
    registerAt(72);
    struct Expected {
        const char* name;
        float width;
        float height;
    };
    // Pixels are cm * DPI / 2.54: for A4 at 72 DPI, 21.0 * 72 / 2.54 = 595.2756.
    const Expected expected[] = {
        {"User defined (1920x1080 px)", 1920, 1080},
        {"FULL HD (1920x1080 px)", 1920, 1080},
        {"HD TV (1280x720 px)", 1280, 720},
        {"NTSC (720x486 px)", 720, 486},
        {"A0 (84,10 x 118,90 cm)", 2383.937f, 3370.3936f},
        {"A1 (59,40 x 84,10 cm)", 59.4f * 72 / 2.54f, 84.1f * 72 / 2.54f},
        {"A2 (42,0 x 59,40 cm)", 42.0f * 72 / 2.54f, 59.4f * 72 / 2.54f},
        {"A3 (29,70 x 42,0 cm)", 29.7f * 72 / 2.54f, 42.0f * 72 / 2.54f},
        {"A4 (21,0 x 29,7 cm)", 595.2756f, 841.8898f},
    };
    ASSERT_EQ(CResolution::Resolutions.size(), 9);
    EXPECT_EQ(CResolution::logicalDpiX, 72);
    for (int i = 0; i < 9; ++i) {
        const CResolution& preset = CResolution::Resolutions.at(i);
        // An entry's index equals its position in the list, which is also what IndexOfSize
        // returns.
        EXPECT_EQ(preset.index, i);
        EXPECT_EQ(preset.extra, 0);
        EXPECT_EQ(preset.name, QString(expected[i].name));
        EXPECT_FLOAT_EQ(preset.width, expected[i].width) << expected[i].name;
        EXPECT_FLOAT_EQ(preset.height, expected[i].height) << expected[i].name;
    }
    // A document taking A4 truncates it.
    EXPECT_EQ(int(CResolution::Resolutions.at(8).width), 595);
    EXPECT_EQ(int(CResolution::Resolutions.at(8).height), 841);
    EXPECT_FLOAT_EQ(CResolution::convertCmToPixels(21.0f), 595.2756f);
}

TEST_F(ResolutionsTest, PaperSizesFollowTheScreenDpi)
{
    registerAt(96);
    const CResolution& a4 = CResolution::Resolutions.at(8);
    EXPECT_FLOAT_EQ(a4.width, 793.7008f);
    EXPECT_FLOAT_EQ(a4.height, 1122.5198f);
    // At 96 DPI A4 is 793.7008 x 1122.5198, yet the whole-pixel size is found: the lookup has to
    // accept a size whose fraction was cut off.
    EXPECT_EQ(CResolution::IndexOfSize(793, 1122), 8);
    EXPECT_EQ(CResolution(QString("NewResolution"), 10, 20, 0).index, 0);
}

struct RedefineCase {
    float width;
    float height;
    const char* name;
};

class RedefineUserDefined : public ResolutionsTest, public ::testing::WithParamInterface<RedefineCase> {};

TEST_P(RedefineUserDefined, RenamesAndResizesOnlyTheFirstPreset)
{
    registerAt(72);
    const RedefineCase& c = GetParam();
    // Neither the name nor the 42 passed here ends up in the preset: its name is built from the
    // size and extra stays 0.
    CResolution::RedefineUserDefinedResolution("Resized resolution", c.width, c.height, 42);
    const CResolution& user = CResolution::Resolutions.at(0);
    EXPECT_EQ(user.name, QString(c.name));
    EXPECT_FLOAT_EQ(user.width, c.width);
    EXPECT_FLOAT_EQ(user.height, c.height);
    EXPECT_EQ(user.index, 0);
    EXPECT_EQ(user.extra, 0);
    EXPECT_EQ(CResolution::Resolutions.at(1).name, QString("FULL HD (1920x1080 px)"));
}

// Sizes in names have six significant digits: 595.2756 becomes 595.276, 999999 stays whole, and
// 1000000 turns into 1e+06.
INSTANTIATE_TEST_SUITE_P(
    Names, RedefineUserDefined,
    ::testing::Values(RedefineCase{800, 600, "User defined (800x600 px)"},
                      RedefineCase{1000, 700, "User defined (1000x700 px)"},
                      RedefineCase{595.2756f, 841.8898f, "User defined (595.276x841.89 px)"},
                      RedefineCase{1000000, 2500000, "User defined (1e+06x2.5e+06 px)"},
                      RedefineCase{999999, 1234567, "User defined (999999x1.23457e+06 px)"}));

TEST_F(ResolutionsTest, SizeLookupPrefersNamedPresetsOverTheUserDefinedOne)
{
    registerAt(72);
    // Presets 0 and 1 share 1920 x 1080: the named one wins.
    EXPECT_EQ(CResolution::IndexOfSize(1920, 1080), 1);
    EXPECT_EQ(CResolution::IndexOfSize(720, 486), 3);
    EXPECT_EQ(CResolution::IndexOfSize(595, 841), 8);
    EXPECT_EQ(CResolution::IndexOfSize(1000, 700), -1);

    // Once preset 0 has a size no named preset shares, the lookup falls back to it instead of
    // giving -1.
    CResolution::RedefineUserDefinedResolution(QString(), 1000, 700, 0);
    EXPECT_EQ(CResolution::IndexOfSize(1000, 700), 0);
}

TEST_F(ResolutionsTest, RedefiningBeforeRegistrationDoesNothing)
{
    // The list is still empty, so there is no preset 0 to change, and the call must not add one.
    CResolution::RedefineUserDefinedResolution(QString(), 800, 600, 0);
    EXPECT_TRUE(CResolution::Resolutions.isEmpty());
    EXPECT_EQ(CResolution::IndexOfSize(800, 600), -1);
}

} // namespace
