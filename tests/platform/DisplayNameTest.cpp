#include "platform/DisplayName.h"

#include <gtest/gtest.h>

namespace {

std::string s(const wxString& w) { return w.utf8_string(); }

// "txt.exe" written with a RIGHT-TO-LEFT OVERRIDE draws as "exe.txt" unless the control is
// spelt out; the isolates keep it from reordering the text around it.
TEST(DisplayName, BidirectionalControlsAreIsolatedAndMadeVisible)
{
    const wxString fsi(wxUniChar(0x2068)), pdi(wxUniChar(0x2069));
    struct Case
    {
        wxString name;
        wxString shown;
    };
    const Case cases[] = {
        {"report.txt", "report.txt"},
        {wxString::FromUTF8("Überblick – 東京.pdf"), wxString::FromUTF8("Überblick – 東京.pdf")},
        {wxString::FromUTF8("עברית.txt"), wxString::FromUTF8("עברית.txt")}, // right-to-left text alone is fine
        {wxString("invoice") + wxUniChar(0x202E) + "txt.exe", fsi + "invoice<U+202E>txt.exe" + pdi},
        {wxString(wxUniChar(0x202D)) + "a" + wxUniChar(0x202C), fsi + "<U+202D>a<U+202C>" + pdi},
        {wxString("x") + wxUniChar(0x2066) + wxUniChar(0x2069) + wxUniChar(0x200F) + wxUniChar(0x061C),
         fsi + "x<U+2066><U+2069><U+200F><U+061C>" + pdi},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(s(c.name));
        EXPECT_EQ(s(displayName(c.name)), s(c.shown));
    }
}

} // namespace
