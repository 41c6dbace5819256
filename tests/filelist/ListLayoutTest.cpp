#include "filelist/ListLayout.h"

#include <gtest/gtest.h>

TEST(ListLayoutTest, EncodesAndDecodesAndIgnoresWhatItCannotRead)
{
    ListLayout layout;
    layout.sortColumn = 3;
    layout.ascending = false;
    layout.userWidths = {{1, 120}, {4, 300}};
    EXPECT_EQ(layout.Encode(), "sort=3;asc=0;w1=120;w4=300");
    const ListLayout back = ListLayout::Decode(layout.Encode());
    EXPECT_EQ(back.sortColumn, 3);
    EXPECT_FALSE(back.ascending);
    EXPECT_EQ(back.userWidths, layout.userWidths);

    struct Case { const char* text; int sort; bool asc; size_t widths; } cases[] = {
        {"", 0, true, 0},
        {"garbage", 0, true, 0},
        {"sort=x;asc=0;w2=-5;w3=99999999;wz=4;w1=80", 0, false, 1},
        {"sort=2;;;w0=10", 2, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ListLayout l = ListLayout::Decode(c.text);
        EXPECT_EQ(l.sortColumn, c.sort);
        EXPECT_EQ(l.ascending, c.asc);
        EXPECT_EQ(l.userWidths.size(), c.widths);
    }
}

TEST(ListLayoutTest, NameTakesTheRestAndUserWidthsStay)
{
    const std::vector<int> content = {300, 100, 60, 150, 120, 80};
    struct Case { std::map<int, int> user; int available; std::vector<int> expected; } cases[] = {
        {{}, 1000, {490, 100, 60, 150, 120, 80}},        // the name column fills the list
        {{}, 600, {90, 100, 60, 150, 120, 80}},          // long names are shortened
        {{}, 400, {80, 100, 60, 150, 120, 80}},          // never narrower than the minimum
        {{{3, 50}}, 1000, {590, 100, 60, 50, 120, 80}},  // a user's width stays
        {{{0, 200}}, 1000, {200, 100, 60, 150, 120, 80}}, // also for the name column
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitColumnWidths(content, c.user, 0, c.available, 80), c.expected) << c.available;
}
