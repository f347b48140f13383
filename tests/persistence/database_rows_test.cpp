/*
 * Turns parsed times into ticks and back to text, with cases at both ends of the year range, a
 * leap day and the millisecond before 1970.
 */
#include "persistence/database_rows.h"
#include "platform/db/db.h"

#include <gtest/gtest.h>

TEST(DatabaseRowsTime, RoundTripsThroughTicks) {
    for (const char* text : {"0001-01-01 00:00:00.000", "1969-12-31 23:59:59.999", "1970-01-01 00:00:00.000",
                             "2024-02-29 12:34:56.789", "9999-12-31 23:59:59.000"}) {
        Db::Time t;
        ASSERT_TRUE(Db::ParseTime(text, t));
        auto dt = DatabaseRows::ToDateTime(t, Sys::DateTimeKind::Utc);
        EXPECT_EQ(DatabaseRows::FormatDateTime(dt, true), text);
    }
    // Without the second argument the milliseconds are left out.
    EXPECT_EQ(DatabaseRows::FormatDateTime(Sys::DateTime::FromUnixSeconds(0)), "1970-01-01 00:00:00");
}
