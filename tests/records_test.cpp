/*
 * Checks the minutes and printed line of a single day, then the day list and total an employee
 * record keeps. The day tests print through a console wired to an in-memory device and compare its
 * bytes with texts::day_line, once the wiring is destroyed. The employee tests use no console:
 * they add days and read back the count, the total and single days.
 */
#include "console/wiring.hpp"
#include "records/cclerk.hpp"
#include "support/byte_device.hpp"
#include "support/texts.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// The minutes are the hour difference times 60 plus the minute difference: 8:05 to 17:30 gives 9 *
// 60 + 25 = 565.
struct day_case {
    std::int16_t vhour, vmin, khhour, khmin;
    std::int32_t minutes;
};

void PrintTo(const day_case& c, std::ostream* os) {
    *os << c.vhour << ":" << c.vmin << "-" << c.khhour << ":" << c.khmin;
}

class day_record : public testing::TestWithParam<day_case> {};

TEST_P(day_record, computes_minutes_and_shows_the_day) {
    const day_case& c = GetParam();
    ctaradod day;
    day.set(c.vhour, c.vmin, c.khhour, c.khmin);
    EXPECT_EQ(day.karkard(), c.minutes);

    byte_device screen("");
    {
        console::wiring wired(screen);
        console::services out = wired.services();
        day.show(out);
    }
    EXPECT_EQ(screen.output, texts::day_line(c.vhour, c.vmin, c.khhour, c.khmin));
}

// An exit before the entry counts as negative, not as past midnight: 17:00 to 8:00 is -540.
// Minutes above 59 count as they are, so 8:70 to 9:00 is 60 - 70 = -10.
INSTANTIATE_TEST_SUITE_P(
    cases, day_record,
    testing::Values(day_case{8, 0, 16, 30, 510}, day_case{8, 5, 17, 30, 565},
                    day_case{17, 0, 8, 0, -540}, day_case{8, 70, 9, 0, -10},
                    day_case{-1, 5, 0, 0, 55}, day_case{0, 0, 0, 0, 0},
                    // The widest day does not wrap: 65535 hours and 65535 minutes.
                    day_case{-32768, -32768, 32767, 32767, 65535 * 60 + 65535}));

// A day's line is built in the output buffer itself: the widest one comes out
// whole whatever room is left there, through the buffer's last byte and past.
TEST(day_record, the_widest_day_shows_whole_with_any_room_left_in_the_output) {
    ctaradod day;
    // -32768 has the most characters a 16-bit number can have, six, so four of them make the
    // longest line.
    day.set(-32768, -32768, -32768, -32768);
    const std::string widest = texts::day_line(-32768, -32768, -32768, -32768);
    for (std::size_t room = 0; room <= widest.size() + 2; ++room) {
        SCOPED_TRACE(room);
        // Leaves exactly room bytes free in the buffer, from none to two more than the line needs.
        const std::string before(console::screen_writer::capacity - room, 'x');
        byte_device screen("");
        {
            console::wiring wired(screen);
            console::services out = wired.services();
            out << before;
            day.show(out);
            out << "|";
        }
        EXPECT_EQ(screen.output, before + widest + "|");
    }
}

TEST(employee_record, starts_empty) {
    const cclerk clerk;
    EXPECT_EQ(clerk.day_count(), 0);
    EXPECT_EQ(clerk.karkard(), 0);
    EXPECT_FALSE(clerk.days_full());
}

TEST(employee_record, totals_days_in_order_and_negative_days_lower_the_total) {
    cclerk clerk;
    EXPECT_TRUE(clerk.add_day(8, 0, 16, 30));
    EXPECT_TRUE(clerk.add_day(9, 0, 10, 5));
    EXPECT_EQ(clerk.karkard(), 575);
    EXPECT_TRUE(clerk.add_day(17, 0, 8, 0));
    // 575 - 540 = 35.
    EXPECT_EQ(clerk.karkard(), 35);
    EXPECT_EQ(clerk.day_count(), 3);
    EXPECT_EQ(clerk.day(1).karkard(), 65);
}

TEST(employee_record, a_full_month_of_long_days_does_not_wrap) {
    cclerk clerk;
    for (int i = 0; i < cclerk::max_days; ++i) {
        ASSERT_TRUE(clerk.add_day(0, 0, 23, 59));
    }
    // 31 * 1439 = 44609, more than a signed 16-bit total could hold.
    EXPECT_EQ(clerk.karkard(), 44609);
    EXPECT_TRUE(clerk.days_full());
}

TEST(employee_record, refuses_a_32nd_day_and_keeps_the_others) {
    cclerk clerk;
    for (int i = 0; i < cclerk::max_days; ++i) {
        ASSERT_TRUE(clerk.add_day(8, 0, 9, 0));
    }
    EXPECT_FALSE(clerk.add_day(0, 0, 23, 59));
    EXPECT_EQ(clerk.day_count(), 31);
    EXPECT_EQ(clerk.karkard(), 31 * 60);
    // Days are indexed from 0, so this is the 31st; the refused day would have shown 1439 here.
    EXPECT_EQ(clerk.day(30).karkard(), 60);
}

} // namespace
