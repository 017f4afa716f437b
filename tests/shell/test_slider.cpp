/*
 * Sends synthetic mouse and key events to sliders, their number field and a spin box, then checks
 * values, focus and the order of signals. A press off the handle first jumps the value to the
 * pointer and then starts a drag; the release ends the change, or opens the number field if the
 * value did not move and the slider is line editable. SignalLog turns the signals into text so
 * that a whole sequence is compared at once. The pixel arithmetic rests on makeSlider, and the
 * focus cases call activate first because a widget has focus only in the active window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <memory>

#include "canvas/CRenderArea.h"
#include "shell/CRenderWindow.h"
#include "support/MainWindowCanvas.h"
#include "shell/CSlider.h"
#include "shell/CSliderLineEdit.h"
#include "shell/CSpinBox.h"
#include "shell/CToolTip.h"
#include "shell/WidgetTestSupport.h"

namespace {

// A slider whose handle is exactly 20 pixels long, whatever the platform
// style, so the jump-to-click arithmetic can be checked with fixed numbers.
class ProbeSlider : public CSlider
{
public:
    explicit ProbeSlider(Qt::Orientation orientation)
        : CSlider(orientation)
    {
        setStyleSheet("QSlider::groove { background: #444; }"
                      "QSlider::groove:horizontal { height: 6px; }"
                      "QSlider::groove:vertical { width: 6px; }"
                      "QSlider::handle { background: #ccc; }"
                      "QSlider::handle:horizontal { width: 20px; margin: -6px 0; }"
                      "QSlider::handle:vertical { height: 20px; margin: 0 -6px; }");
    }

    // Asks the style where the handle is for the current value, range and size. The answer goes
    // stale as soon as the value changes, so take it just before the press that relies on it.
    QRect handleRect()
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    }
};

// Records every signal of a slider, in the order they fire.
struct SignalLog
{
    QStringList entries;

    std::string text() const { return entries.join(", ").toStdString(); }

    // The lambdas capture this and the connections have no context object, so the log must stay at
    // one address and outlive the last signal of the slider it watches.
    explicit SignalLog(CSlider* slider)
    {
        QObject::connect(slider, &CSlider::onBeforeMakingChanges,
                         [this](int v) { entries << QString("before %1").arg(v); });
        QObject::connect(slider, &CSlider::onStartMakingChanges, [this] { entries << "start"; });
        QObject::connect(slider, &CSlider::onDoingChanges, [this] { entries << "doing"; });
        QObject::connect(slider, &CSlider::onAfterMakingChanges, [this] { entries << "after"; });
        QObject::connect(slider, &CSlider::onValueEntendered,
                         [this](double v) { entries << QString("entered %1").arg(v); });
        QObject::connect(slider, &QSlider::valueChanged, [this](int v) { entries << QString("value %1").arg(v); });
    }
};

// Sets range and value before the caller can attach a SignalLog, so none of the set-up shows in a
// log. The slider is 200 pixels along its track, which with the 20-pixel handle leaves 180 pixels
// of travel.
std::unique_ptr<ProbeSlider> makeSlider(Qt::Orientation orientation, int value, bool inverted = false)
{
    auto slider = std::make_unique<ProbeSlider>(orientation);
    slider->setRange(0, 100);
    slider->setValue(value);
    slider->setInvertedAppearance(inverted);
    if (orientation == Qt::Horizontal)
        slider->setFixedSize(200, 30);
    else
        slider->setFixedSize(30, 200);
    slider->show();
    // ASSERT returns without a value and so works only in void functions; here a slider that is
    // not exposed in time is recorded as a failure and still returned.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(slider.get()));
    return slider;
}

void activate(QWidget* window)
{
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

} // namespace

struct JumpCase
{
    Qt::Orientation orientation;
    bool inverted;
    // Puts the handle away from the press, so that the press lands on the bare track.
    int startValue;
    int press; // x for horizontal sliders, y for vertical ones
    int expected;
};

class SliderJumpToClick : public ::testing::TestWithParam<JumpCase>
{
};

TEST_P(SliderJumpToClick, SetsValueFromPressBeforeTheDrag)
{
    const JumpCase c = GetParam();
    auto slider = makeSlider(c.orientation, c.startValue, c.inverted);
    const QRect handle = slider->handleRect();
    // The expected values are worked out for a 20-pixel handle, so a style that draws another
    // length stops the case here.
    ASSERT_EQ(c.orientation == Qt::Horizontal ? handle.width() : handle.height(), 20);

    const QPoint pos = c.orientation == Qt::Horizontal ? QPoint(c.press, 15) : QPoint(15, c.press);
    // A press on the handle would start a plain drag without any jump, and the case would prove
    // nothing.
    ASSERT_FALSE(handle.contains(pos));
    sendMouse(slider.get(), QEvent::MouseButtonPress, pos);
    EXPECT_EQ(slider->value(), c.expected);
    // The handle now lies under the pointer, so the press became a drag.
    EXPECT_TRUE(slider->isSliderDown());
    sendMouse(slider.get(), QEvent::MouseButtonRelease, pos);
    EXPECT_FALSE(slider->isSliderDown());
}

// With half handle h = 10.5 and W = 200, the value is trunc((x - h) / (W - 2h) * 100). Press 195
// is lowered to 189, and 178.5 / 179 * 100 = 99.7 gives 99. Inverted press 50 gives 39.5 / 179 *
// 100 = 22.07, so 100 - 22 = 78. Vertical press 150 counts as 200 - 150 = 50 from the bottom and
// gives 22.
INSTANTIATE_TEST_SUITE_P(
    Positions, SliderJumpToClick,
    ::testing::Values(
        // trunc((100 - 10.5) / (189.5 - 10.5) * 100) = 50
        JumpCase{Qt::Horizontal, false, 0, 100, 50},
        // at or before the half handle: the minimum
        JumpCase{Qt::Horizontal, false, 80, 10, 0}, JumpCase{Qt::Horizontal, false, 80, 3, 0},
        // past W - h the position is lowered to trunc(189.5) = 189
        JumpCase{Qt::Horizontal, false, 0, 195, 99},
        // inverted appearance mirrors the value
        JumpCase{Qt::Horizontal, true, 0, 50, 78},
        // vertical sliders measure from the bottom
        JumpCase{Qt::Vertical, false, 0, 150, 22}, JumpCase{Qt::Vertical, false, 0, 100, 50}));

TEST(Slider, PressDragAndReleaseFireTheChangeProtocolInOrder)
{
    auto slider = makeSlider(Qt::Horizontal, 0);
    SignalLog log(slider.get());

    sendMouse(slider.get(), QEvent::MouseButtonPress, QPoint(100, 15));
    // The first signal carries the value from before the jump, and the jump comes before "start".
    // A listener that wants the old value must therefore take it from onBeforeMakingChanges or
    // getValueAtPress, as value() already gives 50 when "start" arrives.
    EXPECT_EQ(log.text(), "before 0, value 50, start");
    EXPECT_TRUE(slider->getIsMakingChanges());
    EXPECT_EQ(slider->getValueAtPress(), 0);

    log.entries.clear();
    // 36 pixels are a fifth of the 180 pixels of travel, so the value rises by about 20. The exact
    // step is left to the style; only the direction and the closing "doing" are checked.
    sendMouse(slider.get(), QEvent::MouseMove, QPoint(136, 15));
    ASSERT_FALSE(log.entries.isEmpty());
    EXPECT_EQ(log.entries.last(), "doing");
    EXPECT_GT(slider->value(), 50);

    log.entries.clear();
    sendMouse(slider.get(), QEvent::MouseButtonRelease, QPoint(136, 15));
    EXPECT_EQ(log.text(), "after");
    EXPECT_FALSE(slider->getIsMakingChanges());
    // The value moved during this press, so the release does not count as a plain click and the
    // number field stays closed.
    EXPECT_TRUE(slider->getLineEdit()->isHidden());
}

TEST(Slider, LegendFloatsAboveWhileDraggingAndEmptyLegendShowsNothing)
{
    auto slider = makeSlider(Qt::Horizontal, 0);
    // The tip is one static object shared by all sliders, so one left open by an earlier test has
    // to be hidden first.
    if (CToolTip::instance)
        CToolTip::instance->hide();

    slider->setLegend("", true);
    EXPECT_TRUE(!CToolTip::instance || CToolTip::instance->isHidden());

    // With false the legend is only stored; it takes a press to bring the tip up.
    slider->setLegend("Size: 0 px", false);
    EXPECT_TRUE(!CToolTip::instance || CToolTip::instance->isHidden());

    // Panels rewrite the legend from their value handler; the tip follows.
    QObject::connect(slider.get(), &QSlider::valueChanged,
                     [&](int v) { slider->setLegend(QString("Size: %1 px").arg(v), false); });
    sendMouse(slider.get(), QEvent::MouseButtonPress, QPoint(100, 15));
    ASSERT_NE(CToolTip::instance, nullptr);
    EXPECT_TRUE(CToolTip::instance->isVisible());
    EXPECT_EQ(CToolTip::instance->pos(), slider->mapToGlobal(QPoint(0, -CSlider::LegendOffset)));
    auto* text = CToolTip::instance->findChild<QLabel*>("CToolTipText");
    ASSERT_NE(text, nullptr);
    // The jump to 50 runs the value handler above during the press, so the tip already shows the
    // rewritten legend and not "Size: 0 px".
    EXPECT_EQ(text->text().toStdString(), "Size: 50 px");

    sendMouse(slider.get(), QEvent::MouseMove, QPoint(136, 15));
    // The label found after the press is read again here: the drag updates the text of the same
    // tip.
    EXPECT_EQ(text->text().toStdString(), QString("Size: %1 px").arg(slider->value()).toStdString());
    sendMouse(slider.get(), QEvent::MouseButtonRelease, QPoint(136, 15));
}

TEST(Slider, ClickWithoutChangeOpensTheNumberFieldOnlyWhenLineEditable)
{
    auto slider = makeSlider(Qt::Horizontal, 0);
    activate(slider.get());
    slider->setIsIntegratedWithLineEdit(true);
    slider->setLineEditIntegrationFactor(0.5);
    SignalLog log(slider.get());

    // Value 0 puts the handle at the left end. Pressing its centre causes no jump, so the release
    // finds the value it started with.
    const QPoint onHandle = slider->handleRect().center();
    sendMouse(slider.get(), QEvent::MouseButtonPress, onHandle);
    sendMouse(slider.get(), QEvent::MouseButtonRelease, onHandle);
    // "after" is missing because opening the field keeps the change going until a number is handed
    // in. With line editing off, further down, the same click ends with "after" at once.
    EXPECT_EQ(log.text(), "before 0, start");
    CSliderLineEdit* field = slider->getLineEdit();
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(field->geometry(), QRect(0, 0, 200, 30));
    EXPECT_EQ(field->text(), "0.00");
    // The text is selected in full, so the first key typed replaces it.
    EXPECT_EQ(field->selectedText(), field->text());
    EXPECT_TRUE(field->hasFocus());

    field->hide();
    QApplication::processEvents();
    slider->setIsLineEditable(false);
    // Hiding the field may signal too; clearing the log leaves only the second click in it.
    log.entries.clear();
    sendMouse(slider.get(), QEvent::MouseButtonPress, onHandle);
    sendMouse(slider.get(), QEvent::MouseButtonRelease, onHandle);
    EXPECT_EQ(log.text(), "before 0, start, after");
    EXPECT_TRUE(field->isHidden());
}

struct HandInCase
{
    const char* typed;
    int key;
    QStringList expected;
    int valueAfter;
};

class SliderNumberField : public ::testing::TestWithParam<HandInCase>
{
};

TEST_P(SliderNumberField, HandsTheTypedNumberIn)
{
    const HandInCase c = GetParam();
    // The number is read with a point whatever the user's locale.
    const QLocale previous;
    // German writes the decimal sign as a comma, so "2.5" is read correctly only if the field
    // ignores the default locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    auto slider = std::make_unique<CSlider>(Qt::Horizontal);
    slider->setRange(0, 1000);
    slider->setValue(7);
    slider->setFixedSize(200, 30);
    slider->setIsIntegratedWithLineEdit(true);
    // One slider step stands for 0.01 in the field, so the range 0 to 1000 covers 0 to 10.00.
    slider->setLineEditIntegrationFactor(0.01);
    slider->show();
    activate(slider.get());

    CSliderLineEdit* field = slider->getLineEdit();
    field->show();
    field->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(field->hasFocus());
    field->clear();
    QTest::keyClicks(field, c.typed);

    // Attached after the typing, so the log holds only what the closing key sets off.
    SignalLog log(slider.get());
    QTest::keyClick(field, Qt::Key(c.key));
    QApplication::processEvents();

    EXPECT_TRUE(field->isHidden());
    EXPECT_EQ(log.entries.join(", ").toStdString(), c.expected.join(", ").toStdString());
    EXPECT_EQ(slider->value(), c.valueAfter);
    QLocale::setDefault(previous);
}

// The typed number is divided by the factor and rounded: 2.5 / 0.01 = 250, and 1.006 / 0.01 =
// 100.6 becomes 101. The slider moves only after "after". Escape hands the number in just as
// Return does. Text that is no finite number closes the field without a signal and leaves the
// value at 7.
INSTANTIATE_TEST_SUITE_P(
    Keys, SliderNumberField,
    ::testing::Values(
        HandInCase{"2.5", Qt::Key_Return, {"start", "entered 2.5", "after", "value 250"}, 250},
        HandInCase{"2.5", Qt::Key_Escape, {"start", "entered 2.5", "after", "value 250"}, 250},
        HandInCase{"1.006", Qt::Key_Enter, {"start", "entered 1.006", "after", "value 101"}, 101},
        HandInCase{"abc", Qt::Key_Return, {}, 7},
        HandInCase{"inf", Qt::Key_Return, {}, 7}));

struct SilentCase
{
    int start;
    double x;
    bool alsoLineEdit;
    int value;
    QString fieldText;
};

class SliderSilentSetValue : public ::testing::TestWithParam<SilentCase>
{
};

TEST_P(SliderSilentSetValue, ChangesNothingAudible)
{
    const SilentCase c = GetParam();
    CSlider slider(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.setValue(c.start);
    slider.getLineEdit()->setText(QString("old"));
    SignalLog log(&slider);
    int fieldEdits = 0;
    // Watches the field apart from the slider's log, since a text change there would otherwise go
    // unnoticed.
    QObject::connect(slider.getLineEdit(), &QLineEdit::textChanged, [&] { ++fieldEdits; });

    slider.silentSetValue(c.x, c.alsoLineEdit);

    EXPECT_EQ(slider.value(), c.value);
    EXPECT_EQ(slider.getLineEdit()->text(), c.fieldText);
    EXPECT_TRUE(log.entries.isEmpty());
    EXPECT_EQ(fieldEdits, 0);
}

// The slider truncates 12.7 to 12 while the field keeps two decimals. In the first case the slider
// already stands at 12, yet the field must still change to "12.70". With alsoLineEdit false the
// field keeps "old".
INSTANTIATE_TEST_SUITE_P(Values, SliderSilentSetValue,
                         ::testing::Values(SilentCase{12, 12.7, true, 12, "12.70"},
                                           SilentCase{10, 12.7, true, 12, "12.70"},
                                           SilentCase{10, 12.7, false, 12, "old"},
                                           SilentCase{10, 10.0, true, 10, "10.00"}));

TEST(Slider, OpenNumberFieldKeepsTheUsersText)
{
    auto slider = makeSlider(Qt::Horizontal, 5);
    CSliderLineEdit* field = slider->getLineEdit();
    // The parent slider is already on screen, so this makes the field truly visible, which is what
    // shields its text from silent updates.
    field->show();
    field->QLineEdit::setText("4");
    field->silentSetText(9.0);
    // Only the text is protected: the slider itself still moves to 20.
    slider->silentSetValue(20, true);
    EXPECT_EQ(field->text(), "4");
    EXPECT_EQ(slider->value(), 20);

    field->hide();
    field->silentSetText(9.0);
    EXPECT_EQ(field->text(), "9.00");
}

TEST(Slider, SuffixSitsAtTheRightEndOfTheField)
{
    CSliderLineEdit field;
    field.resize(120, 24);
    field.setSuffix("px");
    EXPECT_EQ(field.getSuffixLabel()->text(), "<b>px</b>");
    // The field has not been shown yet, so isVisible() would be false here; isHidden() tells only
    // whether the label itself was hidden.
    EXPECT_FALSE(field.getSuffixLabel()->isHidden());
    // Both corners belong to a QRect built from two points, so this is 30 pixels wide (90 to 119)
    // and 20 high (2 to 21): the right end of the field with 2 pixels free above and below. At
    // 80x30 the same rule gives 50 to 79 and 2 to 27.
    EXPECT_EQ(field.getSuffixLabel()->geometry(), QRect(QPoint(90, 2), QPoint(119, 21)));

    field.show();
    field.resize(80, 30);
    QApplication::processEvents();
    EXPECT_EQ(field.getSuffixLabel()->geometry(), QRect(QPoint(50, 2), QPoint(79, 27)));
}

// A slider no wider than its handle has no track: a press must neither
// divide by zero nor leave a page-step repeat running after the release.
TEST(Slider, SliderNoWiderThanItsHandleStaysStill)
{
    // The track length is W - 2 * 10.5. Width 21 makes it exactly 0, the division by zero; 20
    // makes it -1 and 8 makes it -13, where the limits of the track have changed places.
    for (int width : {21, 20, 8}) {
        SCOPED_TRACE(width);
        auto slider = std::make_unique<ProbeSlider>(Qt::Horizontal);
        slider->setRange(0, 100);
        slider->setValue(0);
        slider->setFixedSize(width, 30);
        slider->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(slider.get()));

        const QPoint pos(width - 1, 15);
        sendMouse(slider.get(), QEvent::MouseButtonPress, pos);
        sendMouse(slider.get(), QEvent::MouseButtonRelease, pos);
        const int afterRelease = slider->value();
        EXPECT_GE(afterRelease, 0);
        EXPECT_LE(afterRelease, 100);
        // Qt starts repeating a page step after 500 ms by default, so 700 ms is long enough for a
        // repeat left running to move the value.
        QTest::qWait(700);
        EXPECT_EQ(slider->value(), afterRelease);
    }
}

TEST(SpinBox, EditingFinishedGivesTheFocusBackToTheCanvas)
{
    // The main window's canvas in a small host of its own, with the spin box
    // above it.
    CRenderWindow window;
    CRenderArea* canvas = detachCanvas(&window);
    QWidget host;
    host.resize(400, 300);
    // The host now owns the canvas. It is declared after the window and so destroyed before it,
    // taking its children along, which is why releaseCanvas has to run before the end of the test.
    canvas->setParent(&host);
    canvas->setGeometry(0, 40, 400, 260);
    canvas->setFocusPolicy(Qt::StrongFocus);
    auto* spin = new CSpinBox(&host);
    spin->setGeometry(0, 0, 100, 30);
    spin->setRange(0, 500);
    host.show();
    activate(&host);

    spin->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(spin->hasFocus());
    auto* edit = spin->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    // Selecting first makes the typed 42 replace the old number instead of joining its digits.
    edit->selectAll();
    QTest::keyClicks(edit, "42");
    QTest::keyClick(edit, Qt::Key_Return);

    EXPECT_EQ(spin->value(), 42);
    EXPECT_TRUE(canvas->hasFocus());
    EXPECT_FALSE(edit->hasFocus());

    // Leaving one spin box for another finishes its editing too, but the
    // focus stays where the user moved it (the status bar's zoom box is a
    // spin box of this kind).
    auto* other = new CSpinBox(&host);
    other->setGeometry(0, 40, 100, 30);
    other->show();
    spin->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(spin->hasFocus());
    // Losing focus also ends the editing, so the hand-over to the canvas must not run when another
    // widget has already taken the focus.
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(other->hasFocus());
    releaseCanvas(&window, canvas);
}
