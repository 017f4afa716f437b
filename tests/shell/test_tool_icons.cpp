// The tool column as the user sees it: every tool's button shows an icon
// that stands out from the column's dark background and its tip, the chosen
// tool's button is marked, and the right-hand panel and the status bar show
// what belongs to the chosen tool.
#include "ShellFixture.h"

#include <QFile>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTest>

#include <cmath>

#include "canvas/CRenderArea.h"
#include "panels/CRendererSettingsPanel.h"
#include "renderers/C2DMeshRender.h"
#include "selection/CGroupsWidget.h"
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

    // Gives the canvas the keyboard, as after the start.
    void focusCanvas()
    {
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->getRenderArea()->setFocus();
    }

    void press(QKeySequence key)
    {
        const int code = key[0];
        QTest::keyClick(window->getRenderArea(), Qt::Key(code & ~int(Qt::KeyboardModifierMask)),
                        Qt::KeyboardModifiers(code & int(Qt::KeyboardModifierMask)));
        QCoreApplication::processEvents();
    }

    QList<QPushButton*> buttons;
};

// A key and the description of the tool it chooses.
struct ToolKey {
    const char* key;
    const char* description;
};

const ToolKey toolKeys[] = {
    {"Ctrl+1", "Point cick pen drawing tool"},
    {"Ctrl+3", "Bones creation tool"},
    {"Ctrl+7", "Spatula drawing tool"},
    {"Ctrl+8", "Bucket Fill Tool"},
    {"Ctrl+9", "Insert predefined shapes"},
    {"Ctrl+0", "Insert a staple. A Staple, when clicked, selects all points from groups that it belongs to"},
    {"Z", "Zoom in and out"},
    {"H", "Moves the position of your drawing document"},
    {"Ctrl+2", "Point click brush drawing tool"},
    {"Ctrl+4", "Free hand pen drawing tool"},
    {"Ctrl+5", "Free hand brush drawing tool"},
    {"Ctrl+6", "Point click eraser tool"},
    {"Ctrl+1", "Point cick pen drawing tool"},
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

TEST_F(ToolColumn, TheChosenToolsButtonIsCheckedAndDrawnApart)
{
    ASSERT_EQ(buttons.size(), 13);
    focusCanvas();
    CToolWindow* column = window->getToolWindow();
    CRenderArea* canvas = window->getRenderArea();
    auto byTip = [&](const QString& description) -> QPushButton* {
        for (QPushButton* button : buttons)
            if (button->toolTip().startsWith(description + " "))
                return button;
        return nullptr;
    };

    QImage previous;
    for (const ToolKey& tool : toolKeys) {
        SCOPED_TRACE(tool.key);
        press(QKeySequence(tool.key));
        QPushButton* chosen = byTip(tool.description);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(column->buttonOf(canvas->getCurrentMeshRender()), chosen);
        for (QPushButton* button : buttons)
            EXPECT_EQ(button->isChecked(), button == chosen) << qPrintable(button->toolTip());

        // Beside the icon (the button's left edge, half-way down) the chosen
        // button is darker than the others and than the column.
        const QImage shot = column->grab().toImage();
        const qreal ratio = shot.devicePixelRatio();
        auto besideIcon = [&](QPushButton* button) {
            return shot.pixelColor(int((button->x() + 1) * ratio), int((button->y() + 15) * ratio));
        };
        const QColor background = shot.pixelColor(int(2 * ratio), int((column->height() - 3) * ratio));
        const QColor mark = besideIcon(chosen);
        EXPECT_LT(mark.lightness() + 8, background.lightness());
        for (QPushButton* button : buttons) {
            if (button != chosen) {
                EXPECT_LE(std::abs(besideIcon(button).lightness() - background.lightness()), 2)
                    << qPrintable(button->toolTip());
            }
        }
        // The column looks different for every tool chosen.
        EXPECT_NE(shot, previous);
        previous = shot;
    }

    // Tab goes to the selection tool and back.
    QPushButton* selection = byTip("Swtich to edition mode Tab");
    ASSERT_TRUE(selection);
    press(QKeySequence(Qt::Key_Tab));
    EXPECT_TRUE(canvas->isEditMode);
    EXPECT_TRUE(selection->isChecked());
    EXPECT_FALSE(byTip("Point cick pen drawing tool")->isChecked());
    press(QKeySequence(Qt::Key_Tab));
    EXPECT_FALSE(selection->isChecked());
    EXPECT_TRUE(byTip("Point cick pen drawing tool")->isChecked());

    // A click on the chosen tool's button leaves it chosen.
    QTest::mouseClick(byTip("Point cick pen drawing tool"), Qt::LeftButton);
    EXPECT_TRUE(byTip("Point cick pen drawing tool")->isChecked());
}

TEST_F(ToolColumn, EveryToolShowsItsOwnPanelAndStatusText)
{
    focusCanvas();
    CRenderArea* canvas = window->getRenderArea();
    QStackedWidget* stack = window->getGroupsWidget()->getPanelsStack();
    const QString drawingHint = CRenderWindow::ToolHintText(0);
    for (const ToolKey& tool : toolKeys) {
        SCOPED_TRACE(tool.key);
        press(QKeySequence(tool.key));
        C2DMeshRender* current = canvas->getCurrentMeshRender();
        ASSERT_EQ(current->getDescription(), tool.description);
        QWidget* page = stack->currentWidget();
        ASSERT_TRUE(page);
        if (QWidget* panel = current->getSettingsPanel()) {
            EXPECT_EQ(page, panel);
        } else {
            // No other tool's settings: an empty page.
            for (C2DMeshRender* other : canvas->meshRenders) {
                if (other != current && other->settingsPanel) {
                    EXPECT_NE(page, other->settingsPanel) << qPrintable(other->getDescription());
                }
            }
            EXPECT_TRUE(page->findChildren<QWidget*>().isEmpty());
            // Its own status text, not the drawing tools' hint.
            EXPECT_FALSE(window->getStatusMessage().isEmpty());
            EXPECT_NE(window->getStatusMessage(), drawingHint);
        }
        EXPECT_TRUE(page->isVisible());
        const QString status = window->getStatusMessage();
        if (current->getDefaultStatusMessage().isEmpty())
            EXPECT_EQ(status, CRenderWindow::ToolHintText(current->getStatusMessageID()));
        else
            EXPECT_EQ(status, current->getDefaultStatusMessage());
    }
}
