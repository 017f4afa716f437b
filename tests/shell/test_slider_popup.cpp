/*
 * Opens the popup that holds a copy of a property slider over the canvas, and checks how the two
 * stay linked, where the popup sits and when it goes away. Moving the copy moves the source
 * slider, whose own handler rewrites its legend, and the popup's caption picks that legend up. The
 * static Instance names the current popup. A replaced popup goes by deferred deletion, so the
 * cases flush those events before they test a QPointer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include <memory>

#include "canvas/CRenderArea.h"
#include "shell/CRenderWindow.h"
#include "support/MainWindowCanvas.h"
#include "shell/CSlider.h"
#include "shell/CSliderLineEdit.h"
#include "shell/CSliderPopupDIalog.h"
#include "shell/WidgetTestSupport.h"

namespace {

// The form's widgets, found by their object names.
CSlider* sliderOf(CSliderPopupDIalog* popup)
{
    return popup->findChild<CSlider*>("slider");
}

// Gives an empty string when there is no label, so a missing caption fails the comparison instead
// of crashing.
QString captionOf(CSliderPopupDIalog* popup)
{
    auto* label = popup->findChild<QLabel*>("label");
    return label ? label->text() : QString();
}

// deleteLater() only posts an event, and ordinary event processing may leave it queued in a test
// that runs outside an event loop. Sending it by type deletes the waiting objects now; the null
// receiver means every object.
void flushDeletions()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// A main window with the canvas below a 40-pixel tool column and tool bar,
// and one property slider whose panel writes its legend from its value.
class SliderPopup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        closeStartScreen();
        window.setGeometry(100, 80, 640, 480);
        canvas = window.getRenderArea();
        source = new CSlider(Qt::Horizontal, &window);
        source->setGeometry(545, 10, 90, 20);
        source->setRange(0, 100);
        source->setValue(10);
        source->setToolTip("Size");
        source->setLegend("10 px", false);
        QObject::connect(source, &QSlider::valueChanged,
                         [this](int v) { source->setLegend(QString("%1 px").arg(v), false); });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The window lays its canvas out on showing; the cases want it here.
        canvas->setGeometry(40, 40, 500, 400);
    }

    // Deleting a null Instance does nothing, so cases whose popup is already gone need no special
    // path. The flush then removes replaced popups while the window and its sliders still exist,
    // as the fixture's members are destroyed later.
    void TearDown() override
    {
        delete CSliderPopupDIalog::Instance;
        flushDeletions();
    }

    // The caller does not own the result: TearDown deletes whichever popup Instance names. A
    // second call replaces the first popup.
    CSliderPopupDIalog* open()
    {
        auto* popup = new CSliderPopupDIalog(source, canvas);
        popup->show();
        return popup;
    }

    // Owns the source slider as its child, so a case that deletes the slider early simply takes it
    // out of the window.
    CRenderWindow window;
    CRenderArea* canvas = nullptr;
    CSlider* source = nullptr;
};

TEST_F(SliderPopup, CopiesTheSourceSliderAndSitsOverTheCanvasBottom)
{
    CSliderPopupDIalog* popup = open();
    CSlider* copy = sliderOf(popup);
    EXPECT_EQ(copy->orientation(), Qt::Horizontal);
    EXPECT_EQ(copy->minimum(), 0);
    EXPECT_EQ(copy->maximum(), 100);
    EXPECT_EQ(copy->value(), 10);
    EXPECT_FALSE(copy->getIsLineEditable());
    EXPECT_TRUE(popup->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(popup->windowFlags().testFlag(Qt::WindowStaysOnBottomHint));

    // The caption was made before the source's legend was cleared.
    EXPECT_EQ(captionOf(popup).toStdString(), "<b>Size</b> : 10 px");
    EXPECT_TRUE(source->getLegend().isEmpty());

    // 50 pixels high unless its layout needs more.
    EXPECT_EQ(popup->width(), 500);
    EXPECT_EQ(popup->height(), qMax(50, popup->minimumSizeHint().height()));
    // Measured from the canvas's own top left corner this is (40, 439), and taking off (40, 50)
    // leaves (0, 389). The popup thus lines up with the canvas's left edge and starts 389 pixels
    // down its 400. The 50 stays fixed even if the layout makes the popup higher.
    const QPoint bottomLeft = canvas->mapToGlobal(QPoint(40, 40 + 400 - 1));
    EXPECT_EQ(popup->pos(), bottomLeft - QPoint(40, 50));
    EXPECT_FALSE(popup->isCloseTimerActive());
}

TEST_F(SliderPopup, DraggingMirrorsEveryStepIntoTheSource)
{
    CSliderPopupDIalog* popup = open();
    QList<int> before;
    QObject::connect(source, &CSlider::onBeforeMakingChanges, [&](int v) { before << v; });
    QList<int> values;
    QObject::connect(source, &QSlider::valueChanged, [&](int v) { values << v; });

    CSlider* copy = sliderOf(popup);
    for (int v : {11, 12, 13})
        copy->setValue(v);

    // Each step announces the value it is about to replace, so this list runs one step behind the
    // new values.
    EXPECT_EQ(before, QList<int>({10, 11, 12}));
    EXPECT_EQ(values, QList<int>({11, 12, 13}));
    EXPECT_EQ(captionOf(popup).toStdString(), "<b>Size</b> : 13 px");
}

TEST_F(SliderPopup, OpeningAnotherPopupDeletesTheFirst)
{
    QPointer<CSliderPopupDIalog> first = open();
    EXPECT_EQ(CSliderPopupDIalog::Instance, first.data());
    CSliderPopupDIalog* second = open();
    // Instance already names the second popup while the first still waits for its deletion. The
    // first one's destructor must then leave Instance alone, which the check after the flush
    // proves.
    EXPECT_EQ(CSliderPopupDIalog::Instance, second);
    flushDeletions();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(CSliderPopupDIalog::Instance, second);

    delete second;
    EXPECT_EQ(CSliderPopupDIalog::Instance, nullptr);
}

TEST_F(SliderPopup, CloseTimerRunsOnlyWhileTheSliderIsNotPressed)
{
    QPointer<CSliderPopupDIalog> popup = open();
    CSlider* copy = sliderOf(popup);
    ASSERT_FALSE(popup->isCloseTimerActive());

    // The pointer entering the copy is what first starts the timer; a press stops it and the
    // release starts it again.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(copy, &enter);
    EXPECT_TRUE(popup->isCloseTimerActive());

    const QPoint centre = copy->rect().center();
    sendMouse(copy, QEvent::MouseButtonPress, centre);
    EXPECT_FALSE(popup->isCloseTimerActive());
    sendMouse(copy, QEvent::MouseButtonRelease, centre);
    EXPECT_TRUE(popup->isCloseTimerActive());
    // Clicking the popup slider never opens a number field.
    EXPECT_TRUE(copy->getLineEdit()->isHidden());

    // Left alone after the release, it closes itself 2000 ms later.
    QTest::qWait(CSliderPopupDIalog::CloseDelayMs / 2);
    EXPECT_FALSE(popup.isNull());
    QTRY_VERIFY_WITH_TIMEOUT(popup.isNull(), 3 * CSliderPopupDIalog::CloseDelayMs);
    EXPECT_EQ(CSliderPopupDIalog::Instance, nullptr);
}

TEST_F(SliderPopup, UntouchedPopupStaysAndEscapeOnlyHidesIt)
{
    QPointer<CSliderPopupDIalog> popup = open();
    // Nothing has entered the slider, so the timer never started and waiting past the delay
    // changes nothing.
    QTest::qWait(CSliderPopupDIalog::CloseDelayMs + 300);
    ASSERT_FALSE(popup.isNull());
    EXPECT_TRUE(popup->isVisible());

    QTest::keyClick(popup.data(), Qt::Key_Escape);
    // A deletion queued by Escape would be carried out here, so the popup surviving this proves
    // that it was only hidden.
    flushDeletions();
    ASSERT_FALSE(popup.isNull());
    EXPECT_TRUE(popup->isHidden());
    EXPECT_EQ(CSliderPopupDIalog::Instance, popup.data());

    // Other keys go on to the canvas; a popup without a canvas is safe too.
    QTest::keyClick(popup.data(), Qt::Key_B);
    // The pointer is static and shared with the rest of the program, so it is put back right after
    // the key.
    CRenderArea* saved = CRenderArea::renderArea;
    CRenderArea::renderArea = nullptr;
    QTest::keyClick(popup.data(), Qt::Key_B);
    CRenderArea::renderArea = saved;
}

TEST_F(SliderPopup, SourceDeletedWhileOpenIsNotTouched)
{
    CSliderPopupDIalog* popup = open();
    delete source;
    source = nullptr;
    // The copy takes 40 although there is no source left to pass it on to. TearDown then destroys
    // the popup in the same state.
    sliderOf(popup)->setValue(40);
    EXPECT_EQ(sliderOf(popup)->value(), 40);
}
