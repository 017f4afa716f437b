// A read told as it goes: the first look through a file, which weighs a
// large document before it is read, is told too (the window answers and
// Cancel works meanwhile), within its small share, and the read after it
// is told from the start.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>

#include <vector>

#include "document/CReadProgressDevice.h"

namespace {

constexpr int FileBytes = 1024 * 1024;
constexpr int ReadBytes = 16 * 1024;

struct Told
{
    std::vector<double> fractions;
    // Answers false from this report on (a Cancel); -1: never.
    int stopAt = -1;
    bool tell(double fraction)
    {
        fractions.push_back(fraction);
        return stopAt < 0 || int(fractions.size()) <= stopAt;
    }
};

// Reads the whole device in small reads, as the look does.
qint64 readThrough(QIODevice& device)
{
    QByteArray piece(ReadBytes, '\0');
    qint64 all = 0;
    for (;;) {
        const qint64 n = device.read(piece.data(), ReadBytes);
        if (n <= 0)
            return n < 0 ? -1 : all;
        all += n;
    }
}

class ReadProgress : public ::testing::Test
{
protected:
    void SetUp() override
    {
        source.setData(QByteArray(FileBytes, 'v'));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    }
    QBuffer source;
    Told told;
};

} // namespace

TEST_F(ReadProgress, TheFirstLookIsToldWithinItsShareAndTheReadFromTheStart)
{
    CReadProgressDevice device(source, [this](double f) { return told.tell(f); });
    device.setFirstLook(true);
    ASSERT_EQ(readThrough(device), FileBytes);
    device.setFirstLook(false);
    const size_t lookReports = told.fractions.size();
    EXPECT_GE(lookReports, size_t(FileBytes / ReadBytes)) << "every read of the look is told";
    for (size_t i = 0; i < lookReports; ++i) {
        EXPECT_LE(told.fractions[i], CReadProgressDevice::LookShare);
        if (i > 0)
            EXPECT_GE(told.fractions[i], told.fractions[i - 1]);
    }
    EXPECT_DOUBLE_EQ(told.fractions.back(), CReadProgressDevice::LookShare);

    ASSERT_TRUE(device.seek(0));
    ASSERT_EQ(readThrough(device), FileBytes);
    ASSERT_GT(told.fractions.size(), lookReports);
    EXPECT_LT(told.fractions[lookReports], CReadProgressDevice::LookShare) << "the read is told from its start";
    EXPECT_DOUBLE_EQ(told.fractions.back(), 1.0);
}

TEST_F(ReadProgress, ACancelDuringTheFirstLookStopsTheReads)
{
    told.stopAt = 3;
    CReadProgressDevice device(source, [this](double f) { return told.tell(f); });
    device.setFirstLook(true);
    EXPECT_EQ(readThrough(device), -1);
    EXPECT_TRUE(device.stopped());
    EXPECT_LT(source.pos(), FileBytes);
    EXPECT_EQ(told.fractions.size(), 4u) << "nothing is told after the cancel";
}
