#pragma once
// Bitmaps and icons compiled into the program (resources/*.png), looked up by file name
// without ".png", ignoring case. Call from the GUI thread once the application exists.
#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/icon.h>
#include <wx/iconbndl.h>
#include <wx/image.h>
#include <wx/string.h>

#include <vector>

// True when a resource of that name is compiled in.
bool HasResource(const wxString& name);

// Every compiled-in resource name, as spelled by its file.
std::vector<wxString> ResourceNames();

// The decoded image; an invalid wxImage (and a debug log line) for an unknown name.
wxImage LoadImageResource(const wxString& name);

// The decoded bitmap; wxNullBitmap (and a debug log line) for an unknown name.
wxBitmap LoadBitmapResource(const wxString& name);

// "<name>" with "<name>_2x" (drawn for scale 2) when that is compiled in too, so the
// toolkit picks the sharp one for the window's scale factor.
wxBitmapBundle LoadBitmapBundle(const wxString& name);

// Icon "<name>" for size 32, "<name>_<size>" otherwise (so "<name>_16" for 16). When no
// image of that size is compiled in, the nearest one is scaled, so a caller always gets
// an icon of the size it asked for; wxNullIcon only when the name is unknown.
wxIcon LoadIconResource(const wxString& name, int size = 32);

// "<name>" and every "<name>_<size>": all sizes of one icon, for frames and launchers.
wxIconBundle LoadIconBundle(const wxString& name);

// Writes the compiled-in PNG bytes unchanged to path (through a temporary file, so an
// existing file is replaced only once the new one is complete). False when the name is
// unknown or the file cannot be written.
bool SaveResourcePng(const wxString& name, const wxString& path);

// Whether the file at path holds exactly the compiled-in PNG bytes of name.
bool FileHoldsResourcePng(const wxString& name, const wxString& path);
