/*
 * Tests static helpers that build a chequered background, crop an image to its visible pixels,
 * bind a menu shortcut and style buttons. Image results are compared pixel by pixel or against a
 * copy of the expected rectangle, and the crop shapes run as a parameterised suite. Null, empty
 * and negative input is part of the contract checked here.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>

#include <algorithm>

#include "shell/CWidgetUtils.h"

namespace {

const QColor A(230, 230, 230);
const QColor B(210, 210, 210);

TEST(WidgetUtilsBackground, ChequersCellsAndCutsTheLastOnes)
{
    const QImage image = CWidgetUtils::createBackgroundForTransparentImages(20, 10, 8, 8, A, B);
    ASSERT_EQ(image.size(), QSize(20, 10));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);

    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The parity of column plus row picks the colour: (8, 0) gives 1 and so B, (8, 8)
            // gives 2 and so A.
            const QColor expected = ((x / 8) + (y / 8)) % 2 == 0 ? A : B;
            ASSERT_EQ(image.pixelColor(x, y), expected) << x << "," << y;
        }
    }
    // Row 0 ends with a 4-pixel-wide cell of A; row 1 starts with B and is 2 pixels high.
    EXPECT_EQ(image.pixelColor(16, 0), A);
    EXPECT_EQ(image.pixelColor(0, 8), B);
    EXPECT_EQ(image.pixelColor(19, 9), B);
}

TEST(WidgetUtilsBackground, DegenerateSizesTerminate)
{
    // Cell sizes of 0 and -5 must act as 1, so single pixels alternate; a step of zero or less
    // would never reach the image edge.
    const QImage tinyCells = CWidgetUtils::createBackgroundForTransparentImages(3, 2, 0, -5, A, B);
    ASSERT_EQ(tinyCells.size(), QSize(3, 2));
    EXPECT_EQ(tinyCells.pixelColor(0, 0), A);
    EXPECT_EQ(tinyCells.pixelColor(1, 0), B);
    EXPECT_EQ(tinyCells.pixelColor(1, 1), A);

    // A zero or negative image size yields a null image.
    EXPECT_TRUE(CWidgetUtils::createBackgroundForTransparentImages(0, 10, 8, 8, A, B).isNull());
    EXPECT_TRUE(CWidgetUtils::createBackgroundForTransparentImages(-4, -4, 8, 8, A, B).isNull());
}

// The fill is needed because a QImage built from a size starts with uninitialised pixels.
QImage transparentImage(int width, int height, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(width, height, format);
    image.fill(Qt::transparent);
    return image;
}

// One crop shape: its name becomes part of the test name, and the expected size is that of the
// visible rectangle.
struct CropCase {
    const char* name;
    QRect visible;   // filled with an opaque colour
    QSize expected;
};

class WidgetUtilsCrop : public ::testing::TestWithParam<CropCase> {};

TEST_P(WidgetUtilsCrop, KeepsTheVisibleBoundingBox)
{
    const CropCase& c = GetParam();
    // Both alpha layouts are run because premultiplied pixels store their colours already scaled
    // by alpha.
    for (QImage::Format format : {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied}) {
        QImage image = transparentImage(16, 12, format);
        // QRect's bottom() and right() are inclusive, hence <=: the band at y = 3 with height 2
        // fills rows 3 and 4. Alpha 128 makes the pixels half transparent, and they still count as
        // visible.
        for (int y = c.visible.top(); y <= c.visible.bottom(); ++y)
            for (int x = c.visible.left(); x <= c.visible.right(); ++x)
                image.setPixelColor(x, y, QColor(200, 10, 10, 128));
        const QImage cropped = CWidgetUtils::CropImage(image);
        EXPECT_EQ(cropped.size(), c.expected) << c.name;
        // Size alone would accept a crop of the right shape taken from the wrong place, so the
        // content is compared too.
        EXPECT_EQ(cropped, image.copy(c.visible)) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, WidgetUtilsCrop,
                         ::testing::Values(CropCase{"single pixel", QRect(5, 7, 1, 1), QSize(1, 1)},
                                           CropCase{"band", QRect(2, 3, 8, 2), QSize(8, 2)},
                                           CropCase{"whole image", QRect(0, 0, 16, 12), QSize(16, 12)},
                                           CropCase{"corner", QRect(15, 11, 1, 1), QSize(1, 1)}),
                         [](const ::testing::TestParamInfo<CropCase>& info) {
                             // GoogleTest names allow only letters, digits and underscores, so
                             // "single pixel" becomes "single_pixel".
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST(WidgetUtilsCropEdges, ScatteredPixelsAndOtherFormats)
{
    QImage image = transparentImage(10, 10);
    image.setPixelColor(1, 8, Qt::black);
    // Alpha 1 is already enough to be kept. With (1, 8) the box spans x 1 to 7 and y 2 to 8, hence
    // 7 by 7.
    image.setPixelColor(7, 2, QColor(0, 0, 0, 1));
    EXPECT_EQ(CWidgetUtils::CropImage(image).size(), QSize(7, 7));

    // Opaque formats are entirely visible.
    QImage rgb(6, 4, QImage::Format_RGB888);
    rgb.fill(Qt::white);
    EXPECT_EQ(CWidgetUtils::CropImage(rgb).size(), QSize(6, 4));

    // Nothing visible gives one transparent pixel, a null image stays null.
    const QImage empty = CWidgetUtils::CropImage(transparentImage(8, 8));
    ASSERT_EQ(empty.size(), QSize(1, 1));
    EXPECT_EQ(qAlpha(empty.pixel(0, 0)), 0);
    EXPECT_TRUE(CWidgetUtils::CropImage(QImage()).isNull());
}

TEST(WidgetUtilsShortcut, ShowsTheKeyInTheMenuAndBindsIt)
{
    QAction action("&Group");
    CWidgetUtils::SetContextMenuActionShortCut(&action, "Ctrl+G");
    // Qt menus show the text after a tab in the shortcut column.
    EXPECT_EQ(action.text(), QString("&Group\tCtrl+G"));
    EXPECT_EQ(action.shortcut(), QKeySequence(Qt::CTRL + Qt::Key_G));

    // A null action must be tolerated; the test passes if the call returns.
    CWidgetUtils::SetContextMenuActionShortCut(nullptr, "Ctrl+G");
}

TEST(WidgetUtilsButtons, SegmentedRowCorners)
{
    // Pairs a styling function with the radius expected on its two left and two right corners.
    struct Row {
        void (*style)(QPushButton*);
        const char* left;
        const char* right;
    };
    const Row rows[] = {
        {CWidgetUtils::makeButtonLeftRounded, "10px", "0px"},
        {CWidgetUtils::makeButtonRightRounded, "0px", "10px"},
        {CWidgetUtils::makeButtonNoRounded, "0px", "0px"},
        {CWidgetUtils::makeButtonBothRounded, "10px", "10px"},
    };
    for (const Row& row : rows) {
        QPushButton button;
        row.style(&button);
        // The whole style sheet is compared as text, so even a changed space fails. Each
        // placeholder fills two corners: the left-rounded row gets 10px twice, then 0px twice.
        const QString expected =
            QString("height:24px; width:100px; border-width:0px; border-top-left-radius: %1; "
                    "border-bottom-left-radius: %1; border-top-right-radius: %2; border-bottom-right-radius: %2;")
                .arg(row.left, row.right);
        EXPECT_EQ(button.styleSheet(), expected);
        row.style(nullptr);
    }
}

} // namespace
