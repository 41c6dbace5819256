#include "platform/DisplayName.h"

bool isBidiControl(wxUniChar c)
{
    const wxUniChar::value_type v = c.GetValue();
    return v == 0x061C                 // ARABIC LETTER MARK
           || v == 0x200E || v == 0x200F // LEFT-TO-RIGHT / RIGHT-TO-LEFT MARK
           || (v >= 0x202A && v <= 0x202E) // embeddings, overrides, POP DIRECTIONAL FORMATTING
           || (v >= 0x2066 && v <= 0x2069); // isolates
}

wxString displayName(const wxString& name)
{
    bool found = false;
    for (wxUniChar c : name)
        if (isBidiControl(c)) {
            found = true;
            break;
        }
    if (!found)
        return name;

    wxString shown;
    shown.reserve(name.length() + 16);
    shown += wxUniChar(0x2068); // FIRST STRONG ISOLATE
    for (wxUniChar c : name) {
        if (isBidiControl(c))
            shown += wxString::Format("<U+%04X>", static_cast<unsigned>(c.GetValue()));
        else
            shown += c;
    }
    shown += wxUniChar(0x2069); // POP DIRECTIONAL ISOLATE
    return shown;
}
