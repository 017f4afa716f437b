/*
 * Checks the shared tooltip reached through CToolTip::instance: its geometry, its hide delay and
 * when it resizes. Timing is measured with real waits, so the margins around 700 ms matter. The
 * instance is static and outlives a test, which is why each test shows it at its own position
 * first.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>

#include "shell/CToolTip.h"

TEST(ToolTip, StaysWhileCalledAgainAndHides700msAfterTheLastCall)
{
    CToolTip::ShowToolTip(QPoint(300, 200), "Size: 12 px");
    CToolTip* tip = CToolTip::instance;
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->objectName(), "CToolTip");
    EXPECT_TRUE(tip->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(tip->isVisible());
    auto* label = tip->findChild<QLabel*>("CToolTipText");
    ASSERT_NE(label, nullptr);
    const int textWidth = QFontMetrics(tip->font()).horizontalAdvance("Size: 12 px");
    // The label is inset by 5 on each side: 5 + (textWidth + 20) + 5 gives textWidth + 30, and 5 +
    // 20 + 5 gives 30.
    EXPECT_EQ(tip->geometry(), QRect(300, 200, textWidth + 30, 30));
    EXPECT_EQ(label->geometry(), QRect(5, 5, textWidth + 20, 20));

    // Calls closer together than the delay keep the tip up well past 700 ms.
    QElapsedTimer clock;
    clock.start();
    // Four waits of 300 ms total at least 1200. Without a restart the tip would vanish during the
    // third wait, between 600 and 900.
    for (int i = 0; i < 4; ++i) {
        QTest::qWait(300);
        ASSERT_TRUE(tip->isVisible()) << "hidden after " << clock.elapsed() << " ms";
        CToolTip::ShowToolTip(QPoint(300, 200), "Size: 12 px");
    }
    EXPECT_GT(clock.elapsed(), CToolTip::HideDelayMs);

    QTest::qWait(350);
    EXPECT_TRUE(tip->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(tip->isHidden(), 2000);
}

TEST(ToolTip, NewTextAtTheSamePlaceKeepsTheSizeAndANewPlaceResizes)
{
    CToolTip::ShowToolTip(QPoint(100, 100), "ab");
    CToolTip* tip = CToolTip::instance;
    ASSERT_NE(tip, nullptr);
    const QRect shortRect = tip->geometry();

    CToolTip::ShowToolTip(QPoint(100, 100), "a much longer legend text");
    auto* label = tip->findChild<QLabel*>("CToolTipText");
    EXPECT_EQ(label->text(), "a much longer legend text");
    // Same position, so the old rectangle stays although the text is longer; moving x by 20 below
    // triggers the resize.
    EXPECT_EQ(tip->geometry(), shortRect);

    CToolTip::ShowToolTip(QPoint(120, 100), "a much longer legend text");
    const int textWidth = QFontMetrics(tip->font()).horizontalAdvance("a much longer legend text");
    EXPECT_EQ(tip->geometry(), QRect(120, 100, textWidth + 30, 30));
    tip->hide();
}
