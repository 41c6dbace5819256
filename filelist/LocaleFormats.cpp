/*
 * Puts the C library's current locale behind the list's texts. Names are compared with wcscoll
 * unless the collation locale is a C one, and ties fall back to the list's own text order. Dates
 * join the locale's date format with its time format cut to minutes. The decimal mark sits in one
 * static string that readUserNumbers fills and withDecimalMark applies.
 */
#include "filelist/LocaleFormats.h"

#include "filelist/FolderModel.h"
#include "filelist/ListData.h"

#include <clocale>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <langinfo.h>
#include <locale.h>

namespace {

wxString& DecimalMarkStore()
{
    // The point until readUserNumbers or setDecimalMark replaces it.
    static wxString mark = ".";
    return mark;
}

bool CollationIsCodePoints()
{
    const char* name = std::setlocale(LC_COLLATE, nullptr);
    // A null name counts as code-point order, as do "C", "POSIX" and names like "C.UTF-8".
    return !name || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0
           || std::strncmp(name, "C.", 2) == 0;
}

// The locale's time format cut to hours and minutes: a list of dates needs no seconds.
std::string ShortTimeFormat()
{
    std::string t = nl_langinfo(T_FMT);
    // Shorthands are expanded first so that their seconds can be erased below: "%r" becomes
    // "%I:%M:%S %p", then "%I:%M %p".
    for (const auto& [from, to] : {std::pair<const char*, const char*>{"%T", "%H:%M:%S"}, {"%r", "%I:%M:%S %p"},
                                   {"%R", "%H:%M"}}) {
        for (size_t at = t.find(from); at != std::string::npos; at = t.find(from))
            t.replace(at, 2, to);
    }
    // Only the first ":%S" or ".%S" is removed.
    for (const char* seconds : {":%S", ".%S"}) {
        const size_t at = t.find(seconds);
        if (at != std::string::npos)
            t.erase(at, 3);
    }
    return t;
}

} // namespace

namespace LocaleFormats {

int compareNames(const wxString& a, const wxString& b)
{
    if (!CollationIsCodePoints()) {
        const int c = std::wcscoll(a.wc_str(), b.wc_str());
        if (c != 0)
            return c < 0 ? -1 : 1;
    }
    return compareListText(a, b);
}

bool collationIsCodePoints()
{
    return CollationIsCodePoints();
}

int compareHeldNames(std::string_view a, std::string_view b)
{
    return compareHeldNames(a, b, CollationIsCodePoints());
}

int compareHeldNames(std::string_view a, std::string_view b, bool codePoints)
{
    if (!codePoints) {
        // Reused by every call on the same thread.
        thread_local std::wstring wa, wb;
        wideFromHeld(a, wa);
        wideFromHeld(b, wb);
        const int c = std::wcscoll(wa.c_str(), wb.c_str());
        if (c != 0)
            return c < 0 ? -1 : 1;
    }
    return compareHeldText(a, b);
}

bool usesMonthFirstDates()
{
    const char* date = nl_langinfo(D_FMT);
    return std::strncmp(date, "%m/%d/", 6) == 0;
}

wxString formatDateTime(const wxDateTime& dt)
{
    if (!dt.IsValid())
        return wxString();
    const time_t ticks = dt.GetTicks();
    struct tm tm;
    if (!::localtime_r(&ticks, &tm))
        return wxString();
    const std::string format = std::string(nl_langinfo(D_FMT)) + " " + ShortTimeFormat();
    char text[128];
    // Returns 0 when the text does not fit in 128 bytes, which gives an empty string.
    const size_t n = std::strftime(text, sizeof text, format.c_str(), &tm);
    // The locale's own encoding: UTF-8 in every locale a desktop sets today.
    return n == 0 ? wxString() : wxString(text, wxConvLibc, n);
}

wxString decimalMark()
{
    return DecimalMarkStore();
}

void setDecimalMark(const wxString& mark)
{
    DecimalMarkStore() = mark.empty() ? wxString(".") : mark;
}

void readUserNumbers()
{
    // Reads only the numeric category from the environment into a locale of its own, so the
    // process's numbers stay in the C form.
    locale_t user = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (!user) {
        setDecimalMark(".");
        return;
    }
    setDecimalMark(wxString(nl_langinfo_l(RADIXCHAR, user), wxConvLibc));
    ::freelocale(user);
}

wxString withDecimalMark(const char* number)
{
    wxString text = wxString::FromAscii(number);
    const wxString& mark = DecimalMarkStore();
    // "1.5" with the mark "," gives "1,5".
    if (mark != ".")
        text.Replace(".", mark);
    return text;
}

} // namespace LocaleFormats
