/*
 * Compares a picture drawn by the running test with the PNG stored for it, or writes that PNG when
 * recording is on. The file name joins the GoogleTest name, a number counted per test and variant,
 * and the variant itself, so the order of a test's calls to check decides which recording a
 * picture meets. Adding or swapping a call inside a test therefore shifts the later ones of that
 * variant.
 */
#include "support/RecordedPictures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cstdlib>

#include "TestPaths.h"

namespace {

// A null string when no test is running, which makes check return early. Slashes in parameterised
// names are replaced so that the key stays one file name: "Sizes/Draw.Works/0" becomes
// "Sizes_Draw.Works_0".
QString currentTestKey()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info)
        return QString();
    QString key = QString::fromLatin1(info->test_suite_name()) + '.' + QString::fromLatin1(info->name());
    key.replace('/', '_');
    return key;
}

// Pictures taken so far by the running test, per variant.
int nextNumber(const QString& testKey, const QString& variant)
{
    static QString lastTest;
    static QHash<QString, int> counts;
    if (testKey != lastTest) {
        lastTest = testKey;
        counts.clear();
    }
    // A variant not yet seen starts at 0 in the hash, so a test's first picture is number 0.
    return counts[variant]++;
}

} // namespace

namespace RecordedPictures {

bool isRecording()
{
    return qEnvironmentVariableIntValue("VELUMINA_RECORD_PICTURES") == 1;
}

void check(const QImage& picture, const QString& variant)
{
    const QString test = currentTestKey();
    if (test.isEmpty() || picture.isNull())
        return;
    const int number = nextNumber(test, variant);
    const QString name = QStringLiteral("%1.%2%3.png").arg(test).arg(number).arg(variant.isEmpty() ? QString() : '.' + variant);
    const QString file = testDataPath(QStringLiteral("pictures/") + name);
    const QImage stored = picture.convertToFormat(QImage::Format_RGBA8888);

    if (isRecording()) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        EXPECT_TRUE(stored.save(file, "PNG")) << qPrintable(file);
        return;
    }
    if (!QFileInfo::exists(file))
        return;
    // A recording that cannot be decoded gives a null image, which the size check below reports
    // before a row is read.
    const QImage recorded = QImage(file).convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(recorded.size(), stored.size()) << qPrintable(name);
    // The software rasteriser may round an edge pixel apart on another
    // processor: a pixel counts as differing beyond a couple of levels, and
    // a handful of such pixels is allowed.
    const int levels = 2;
    // 200 x 100 pixels allow 20000 / 5000 = 4; a 64 x 64 picture would get 0 and is given 2.
    const int allowed = std::max(2, stored.width() * stored.height() / 5000);
    int differing = 0;
    int largest = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < stored.height(); ++y) {
        const uchar* a = stored.constScanLine(y);
        const uchar* b = recorded.constScanLine(y);
        for (int x = 0; x < stored.width(); ++x) {
            // A pixel counts once, by its worst channel.
            int worst = 0;
            for (int c = 0; c < 4; ++c)
                worst = std::max(worst, std::abs(int(a[x * 4 + c]) - int(b[x * 4 + c])));
            if (worst > levels) {
                if (differing++ == 0)
                    first = QPoint(x, y);
                largest = std::max(largest, worst);
            }
        }
    }
    EXPECT_LE(differing, allowed) << qPrintable(name) << ": " << differing
                                  << " pixels differ from the recording, by up to " << largest
                                  << " levels; the first at (" << first.x() << ", " << first.y() << ")";
}

} // namespace RecordedPictures
