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

TEST(ListLayoutTest, NamesGetTheRoomTheyNeedFirstAndUserWidthsStay)
{
    const std::vector<int> content = {300, 100, 60, 150, 120, 80};
    const std::vector<int> least = {80, 40, 40, 50, 50, 40};
    struct Case { std::map<int, int> user; int available; std::vector<int> expected; } cases[] = {
        {{}, 1000, {490, 100, 60, 150, 120, 80}},         // room for all: the names take the rest
        {{}, 810, {300, 100, 60, 150, 120, 80}},          // just enough
        {{}, 700, {302, 77, 52, 112, 93, 64}},            // not: the names get what they need,
                                                          // the others shrink in proportion
        {{}, 400, {180, 40, 40, 50, 50, 40}},             // names at their share (200), the
                                                          // others never below their minimum
        {{}, 250, {80, 40, 40, 50, 50, 40}},              // nor do the names
        {{{3, 50}}, 1000, {590, 100, 60, 50, 120, 80}},   // a user's width stays
        {{{0, 200}}, 1000, {200, 100, 60, 150, 120, 80}}, // also for the name column
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitColumnWidths(content, least, c.user, 0, c.available, 80), c.expected) << c.available;
}

// Many long names in an ordinary window: the names get their share, the other columns shrink
// rather than leave the names cut to a few letters.
TEST(ListLayoutTest, LongNamesAreWiderThanAnyOtherColumn)
{
    const std::vector<int> content = {900, 300, 80, 160, 170, 260};
    const std::vector<int> least = {80, 100, 50, 50, 120, 50};
    const std::vector<int> widths = FitColumnWidths(content, least, {}, 0, 1270, 80);
    EXPECT_GE(widths[0], 635); // half the list
    for (int c = 1; c < 6; ++c) {
        EXPECT_LT(widths[c], widths[0]) << c;
        EXPECT_GE(widths[c], std::min(content[c], least[c])) << c;
    }
    int sum = 0;
    for (int w : widths)
        sum += w;
    EXPECT_EQ(sum, 1270);
}
