#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <string_view>

// Texts in the user's formats: dates and times as the locale writes them, the locale's decimal
// mark, and names in the order the locale's users sort them. They follow the C library's
// locale, which the start-up sets from the environment.
namespace LocaleFormats {

// Orders two names as the locale's collation does (accents and case as users of that language
// expect: "apfel" < "Äpfel" < "Birne"), falling back to the case-folded order of their code
// points under the C locale and for names the collation holds equal. <0, 0 or >0.
int compareNames(const wxString& a, const wxString& b);
// The same for names as the list's rows hold them (ListData::nameBytes).
int compareHeldNames(std::string_view a, std::string_view b);
// Whether the locale orders names by their case-folded code points (the C locale): a sort
// asks once, and hands the answer to each comparison.
bool collationIsCodePoints();
int compareHeldNames(std::string_view a, std::string_view b, bool codePoints);

// True when the locale writes dates month first (the C locale and American English): the
// list then shows "12/15/2026 9:08 PM".
bool usesMonthFirstDates();

// The date and the time to the minute as the locale writes them ("15.12.2026 21:08" in German,
// "15/12/2026 21:08" in French); empty for an invalid date.
wxString formatDateTime(const wxDateTime& dt);

// The decimal mark of the user's number format. The program keeps the C library's numbers
// in the C form (for what it writes for itself), so this is read from the environment once,
// by readUserNumbers(), and may be set by tests.
wxString decimalMark();
void setDecimalMark(const wxString& mark);
void readUserNumbers();

// "1.5" with the user's decimal mark in place of the point.
wxString withDecimalMark(const char* number);

} // namespace LocaleFormats
