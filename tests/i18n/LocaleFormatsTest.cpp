// Dates, sizes and the order of names in the user's locale, and the start-up's choice of
// locale and catalogs.
#include "app/Translations.h"
#include "filelist/FolderModel.h"
#include "filelist/LocaleFormats.h"

#include <gtest/gtest.h>
#include <wx/translation.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

// Switches the C library to a locale for one test and back to C afterwards.
class LocaleFormatsTest : public ::testing::Test
{
protected:
    // TearDown puts back every global the tests change: the C locale for all categories, "." as
    // the decimal mark and no wx translations. A later test then starts from the same state
    // whichever test ran before it.
    void TearDown() override
    {
        std::setlocale(LC_ALL, "C");
        LocaleFormats::setDecimalMark(".");
        wxTranslations::Set(nullptr);
    }

    static void use(const char* locale)
    {
        // setlocale returns null when the locale is not available on this machine. The assertion
        // ends only this helper, so the message names the locale that was asked for.
        ASSERT_TRUE(std::setlocale(LC_ALL, locale)) << locale << " is not generated here (scripts/setup.sh makes it)";
    }

    // Builds a local time from calendar fields, so formatListDate sees the wall-clock time given
    // here. tm_year counts from 1900 and tm_mon from 0, so 2026-12-15 becomes tm_year 126 and
    // tm_mon 11.
    static wxDateTime at(int year, int month, int day, int hour, int minute)
    {
        struct tm when = {};
        when.tm_year = year - 1900;
        when.tm_mon = month - 1;
        when.tm_mday = day;
        when.tm_hour = hour;
        when.tm_min = minute;
        // -1 lets mktime decide whether daylight saving applies on that date, so the hour does not
        // shift by one.
        when.tm_isdst = -1;
        return wxDateTime(std::mktime(&when));
    }
};

} // namespace

TEST_F(LocaleFormatsTest, NamesSortAsTheLanguageSortsThem)
{
    struct Case {
        const char* locale;
        std::vector<const char*> order;
    };
    const Case cases[] = {
        // Accents and case count after the letters: "Äpfel" is an a-word, not one after z.
        {"de_DE.UTF-8", {"apfel", "Äpfel", "Birne", "Eber", "élan", "Zebra"}},
        {"fr_FR.UTF-8", {"apfel", "Äpfel", "Birne", "Eber", "élan", "Zebra"}},
        // Without a language: letters case-folded, then by code point.
        {"C", {"apfel", "Birne", "Eber", "Zebra", "Äpfel", "élan"}},
    };
    // Each case switches the C locale first, because the expected order differs between the cases
    // only through that switch.
    for (const Case& c : cases) {
        use(c.locale);
        std::vector<wxString> names;
        // The input starts in none of the expected orders, so a sort that did nothing would fail
        // every case.
        for (const char* n : {"Zebra", "élan", "Birne", "Äpfel", "Eber", "apfel"})
            names.push_back(wxString::FromUTF8(n));
        // compareNames answers in the strcmp manner: negative, zero or positive. Only a negative
        // answer counts as "less" here, which keeps the comparator a strict ordering for
        // std::sort.
        std::sort(names.begin(), names.end(),
                  [](const wxString& a, const wxString& b) { return LocaleFormats::compareNames(a, b) < 0; });
        std::vector<wxString> expected;
        for (const char* n : c.order)
            expected.push_back(wxString::FromUTF8(n));
        EXPECT_EQ(names, expected) << c.locale;
        EXPECT_EQ(LocaleFormats::compareNames("same", "same"), 0) << c.locale;
    }
}

TEST_F(LocaleFormatsTest, DatesAndSizesTakeTheLocalesForm)
{
    struct Case {
        const char* locale;
        const char* mark;
        const char* evening; // 2026-12-15 21:08
        const char* morning; // 2026-01-05 09:03
        const char* size;    // 1536 bytes
    };
    const Case cases[] = {
        {"de_DE.UTF-8", ",", "15.12.2026 21:08", "05.01.2026 09:03", "1,5 kB"},
        {"fr_FR.UTF-8", ",", "15/12/2026 21:08", "05/01/2026 09:03", "1,5 kB"},
        {"C", ".", "12/15/2026 9:08 PM", "1/5/2026 9:03 AM", "1.5 kB"},
    };
    for (const Case& c : cases) {
        use(c.locale);
        // The mark is set for each case apart from the locale, because sizes take it from
        // setDecimalMark and not from the C library.
        LocaleFormats::setDecimalMark(c.mark);
        EXPECT_EQ(formatListDate(at(2026, 12, 15, 21, 8)), c.evening) << c.locale;
        EXPECT_EQ(formatListDate(at(2026, 1, 5, 9, 3)), c.morning) << c.locale;
        EXPECT_EQ(formatListSize(1536), c.size) << c.locale;
        // Three halves of 1024³ bytes is 1610612736. The ull keeps 1024³·3 (3221225472) from
        // overflowing int. The expected text reuses the number part, so "1,5 kB" gives "1,5 GB".
        EXPECT_EQ(formatListSize(1024ull * 1024 * 1024 * 3 / 2), wxString(c.size).Left(3) + " GB") << c.locale;
    }
    // A default-constructed wxDateTime is invalid and must come out as an empty cell.
    EXPECT_EQ(formatListDate(wxDateTime()), "");
}

TEST_F(LocaleFormatsTest, TheStartTakesTheUsersLanguageButKeepsThePointForItsOwnNumbers)
{
    ::setenv("LANG", "de_DE.UTF-8", 1);
    // Each of these variables would take precedence over LANG, so clearing them leaves LANG alone
    // to choose the language.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LANGUAGE"})
        ::unsetenv(name);
    Translations::UseUserLanguage(wxArrayString(1, wxString(KM_BINARY_DIR "/locale")));
    // After start-up the numeric category is still "C". The comma is kept only in LocaleFormats,
    // so printf-style text the program writes keeps the point.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_EQ(LocaleFormats::decimalMark(), ",");
    EXPECT_EQ(formatListSize(1536), "1,5 kB");
    EXPECT_EQ(wxString::Format("%.1f", 1.5), "1.5") << "what the program writes for itself";
    EXPECT_EQ(wxString(_("Size")), wxString::FromUTF8("Größe"));
    // One and three take different German forms, so the catalog's plural rule is applied, not only
    // its single strings.
    EXPECT_EQ(statusText(1), "1 Datei");
    EXPECT_EQ(statusText(3), "3 Dateien");
    ::setenv("LANG", "C", 1);
}
