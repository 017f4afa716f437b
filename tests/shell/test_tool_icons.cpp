// The tool column as the user sees it: every tool's button shows an icon
// that stands out from the column's dark background, and its tip.
#include "ShellFixture.h"

#include <QFile>
#include <QPushButton>
#include <QShortcut>
#include <QTest>

#include <cmath>

#include "canvas/CRenderArea.h"
#include "renderers/C2DMeshRender.h"
#include "shell/CToolWindow.h"

namespace {

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
double luminance(const QColor& c)
{
    auto channel = [](int value) {
        const double v = value / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class ToolColumn : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        QFile style(":images/stylesheet.css");
        ASSERT_TRUE(style.open(QIODevice::ReadOnly));
        window->applyStyleSheet(QString::fromUtf8(style.readAll()));
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QCoreApplication::processEvents();
        buttons = window->getToolWindow()->findChildren<QPushButton*>("ToolBar_QPushButton");
    }

    QList<QPushButton*> buttons;
};

} // namespace

TEST_F(ToolColumn, EveryToolIconStandsOutFromTheColumn)
{
    ASSERT_EQ(buttons.size(), 13);
    CToolWindow* column = window->getToolWindow();
    const QImage shot = column->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    // The column's own colour, below the last button.
    const QColor background = shot.pixelColor(int(2 * ratio), int((column->height() - 3) * ratio));
    EXPECT_LT(luminance(background), 0.1);

    for (QPushButton* button : buttons) {
        SCOPED_TRACE(qPrintable(button->toolTip()));
        EXPECT_FALSE(button->icon().isNull());
        // The 26 x 26 icon in the middle of the 30 x 30 button.
        const QRect area = button->geometry().adjusted(2, 2, -2, -2);
        int clear = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                clear += contrast(shot.pixelColor(int(x * ratio), int(y * ratio)), background) >= 3.0;
        // At least a tenth of the icon's square reads at WCAG's 3:1 for
        // graphics.
        EXPECT_GE(clear, area.width() * area.height() / 10);
    }
}

TEST_F(ToolColumn, SelectionAndBonesButtonsCarryTheirTipsAndBonesItsKey)
{
    ASSERT_EQ(buttons.size(), 13);
    for (QPushButton* button : buttons)
        EXPECT_FALSE(button->toolTip().startsWith("this is a tool")) << qPrintable(button->toolTip());
    // Third button: the selection tool; last: the bones tool.
    auto byTop = [](QPushButton* a, QPushButton* b) { return a->y() < b->y(); };
    std::sort(buttons.begin(), buttons.end(), byTop);
    EXPECT_EQ(buttons[2]->toolTip(), "Swtich to edition mode Tab ");
    EXPECT_EQ(buttons[12]->toolTip(), "Bones creation tool Ctrl+3");

    CRenderArea* canvas = window->getRenderArea();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(canvas->getCurrentMeshRender(), canvas->getMeshRenderByKind(8899));
}
