#pragma once
// Text files as people keep them: UTF-8, but also UTF-16 from other systems and the 8-bit
// encodings of older programs. Turns bytes into text that reads, whatever they are.
#include <wx/string.h>

#include <string>

struct DecodedText
{
    wxString text;
    // The encoding the bytes were read in ("UTF-8", "UTF-16LE", "WINDOWS-1252", ...).
    wxString encoding;
    // Whether the bytes are plain UTF-8 without a byte order mark, the form a viewer that
    // assumes UTF-8 shows correctly.
    bool plainUtf8 = false;
};

// Decodes bytes: by their byte order mark (UTF-8, UTF-16, UTF-32), else as UTF-8 when they
// are valid UTF-8, else UTF-16 when every other byte is zero, else in the locale's encoding,
// else Windows-1252, else ISO-8859-1, which takes any bytes. `cut` says the bytes are the
// start of a longer file, so that a character split at the end is not taken for an error.
// Control characters other than tab and line ends come out as U+FFFD, never as nothing.
DecodedText DecodeText(const std::string& bytes, bool cut = false);
