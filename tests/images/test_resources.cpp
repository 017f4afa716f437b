/*
 * Checks that the compiled-in style sheet opens and mentions QWidget.
 */
#include <gtest/gtest.h>

#include <QFile>

TEST(Resources, StyleSheetIsCompiledIn)
{
    QFile file(":images/stylesheet.css");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("QWidget"));
}
