// View positions on 16-bit scroll bars: one to one while they fit, spread in
// proportion beyond, with both ends exact and the order kept both ways.
#include "viewer/barscale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

class BarScaleTest : public ::testing::TestWithParam<LineNumber> {};

TEST_P(BarScaleTest, EndsAreExactAndOrderIsKept)
{
    const LineNumber last = GetParam();
    const LineNumber barLast = std::min(last, largestBarValue);
    EXPECT_EQ(barPosition(1, last), 1);
    EXPECT_EQ(barPosition(last, last), barLast);
    EXPECT_EQ(viewPosition(1, last), 1);
    EXPECT_EQ(viewPosition(USHORT(barLast), last), last);

    // Every bar value, and view positions in steps that cover the view.
    LineNumber previous = 0;
    for (LineNumber value = 1; value <= barLast; ++value) {
        const LineNumber position = viewPosition(USHORT(value), last);
        ASSERT_GE(position, previous) << value;
        ASSERT_LE(position, last) << value;
        // From the bar to the view and back is exact: the view is the finer.
        ASSERT_EQ(barPosition(position, last), value) << value;
        previous = position;
    }
    const LineNumber step = std::max<LineNumber>(last / 100000, 1);
    USHORT previousValue = 0;
    for (LineNumber position = 1; position <= last; position += step) {
        const USHORT value = barPosition(position, last);
        ASSERT_GE(value, previousValue) << position;
        // Back on the view, within one bar step of where it was.
        ASSERT_LE(std::abs(viewPosition(value, last) - position), last / largestBarValue + 1) << position;
        previousValue = value;
    }
}

INSTANTIATE_TEST_SUITE_P(Lasts, BarScaleTest,
                         ::testing::Values(1, 2, 1000, 65534, 65535, 65536, 65537, 300000, 1000000, maxLines - 1),
                         [](const ::testing::TestParamInfo<LineNumber>& info) {
                             return "Last" + std::to_string(info.param);
                         });

TEST(BarScale, CountsBeyondTheRangeAndThumbs)
{
    EXPECT_EQ(barValue(-5), 0) << "a view shorter than the window has no range";
    EXPECT_EQ(barValue(70000), 65535);
    EXPECT_EQ(barThumb(30, 1000), 30);
    EXPECT_EQ(barThumb(-2, 1000), 0);
    EXPECT_EQ(barThumb(500000, 1000000), 32767) << "half the view is half the bar";
    EXPECT_EQ(barThumb(30, maxLines), 1) << "a thumb never vanishes";
}

} // namespace
