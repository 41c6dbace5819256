/*
 * Turns texts into the lower-case UTF-8 keys that searches compare, either from a wxString or from
 * held row bytes. All-ASCII input is lowered byte by byte, and anything else goes through
 * foldCase.
 */
#include "search/FoldedKey.h"

#include "platform/TextFold.h"
#include "search/HeldText.h"

std::string foldedKey(const wxString& text)
{
    if (text.empty())
        return std::string();
    bool ascii = true;
    for (wxUniChar c : text)
        if (!c.IsAscii()) {
            ascii = false;
            break;
        }
    if (ascii) {
        std::string key;
        key.reserve(text.length());
        for (wxUniChar c : text) {
            char ch = static_cast<char>(c.GetValue());
            if (ch >= 'A' && ch <= 'Z')
                ch = static_cast<char>(ch - 'A' + 'a');
            key.push_back(ch);
        }
        return key;
    }
    return foldCase(text);
}

void appendFoldedKey(std::string& out, std::string_view heldBytes)
{
    // A single byte of 0x80 or above means the text is not ASCII. The whole text is then decoded
    // and folded, not just the part after that byte.
    for (char b : heldBytes)
        if (static_cast<unsigned char>(b) >= 0x80) {
            out.append(foldCase(textFromHeld(heldBytes)));
            return;
        }
    for (char ch : heldBytes)
        out.push_back(ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch);
}
