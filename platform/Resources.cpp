/*
 * Finds PNGs compiled into the program by scanning the null-terminated kEmbeddedResources table,
 * matching names case-insensitively. They are turned into images, bitmaps, bundles and icons, or
 * their raw bytes are written to a file or compared with one. Icon sizes follow a naming scheme:
 * the bare base name is 32 px and "base_N" is N px. LoadIconResource scales the nearest size when
 * no exact one exists, and LoadIconBundle gathers every size. Decode registers the PNG handler
 * itself, so callers need no setup.
 */
#include "platform/Resources.h"

#include "platform/ResourceTable.h"

#include <wx/file.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cstring>
#include <string>


namespace {

const EmbeddedResource* FindEmbedded(const wxString& name)
{
    for (const EmbeddedResource* r = kEmbeddedResources; r->name; ++r) {
        // Case-insensitive, so the first entry in table order wins among names that differ only in
        // case.
        if (name.IsSameAs(wxString::FromUTF8(r->name), false))
            return r;
    }
    return nullptr;
}

void EnsurePngHandler()
{
    // Without a registered PNG handler LoadFile fails; registering only when absent avoids
    // duplicates.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
}

wxImage Decode(const EmbeddedResource& r)
{
    EnsurePngHandler();
    wxMemoryInputStream in(r.data, r.size);
    wxImage image;
    // A failed decode returns an invalid image, which every caller checks with IsOk.
    if (!image.LoadFile(in, wxBITMAP_TYPE_PNG))
        wxLogDebug("Resource \"%s\" is not a readable PNG", r.name);
    return image;
}

// The icon size encoded in a resource name: 32 for "<base>", N for "<base>_N", 0 when the
// name is not an icon of that base.
int IconSizeOf(const wxString& resourceName, const wxString& base)
{
    if (resourceName.IsSameAs(base, false))
        return 32;
    // With base "app", "app_48" yields 48. "app_" fails the length test, "appx48" the underscore
    // test, and "app_0" or "app_2000" the range test below.
    if (resourceName.length() <= base.length() + 1 || resourceName[base.length()] != '_'
        || !resourceName.Left(base.length()).IsSameAs(base, false))
        return 0;
    unsigned long size = 0;
    if (!resourceName.Mid(base.length() + 1).ToULong(&size) || size == 0 || size > 1024)
        return 0;
    return static_cast<int>(size);
}

wxIcon IconFromImage(const wxImage& image)
{
    wxIcon icon;
    if (image.IsOk())
        icon.CopyFromBitmap(wxBitmap(image));
    return icon;
}

} // namespace

bool HasResource(const wxString& name)
{
    return FindEmbedded(name) != nullptr;
}

std::vector<wxString> ResourceNames()
{
    std::vector<wxString> names;
    for (const EmbeddedResource* r = kEmbeddedResources; r->name; ++r)
        names.push_back(wxString::FromUTF8(r->name));
    return names;
}

wxImage LoadImageResource(const wxString& name)
{
    const EmbeddedResource* r = FindEmbedded(name);
    if (!r) {
        wxLogDebug("No resource named \"%s\"", name);
        return wxImage();
    }
    return Decode(*r);
}

wxBitmap LoadBitmapResource(const wxString& name)
{
    wxImage image = LoadImageResource(name);
    if (!image.IsOk())
        return wxNullBitmap;
    return wxBitmap(image);
}

wxBitmapBundle LoadBitmapBundle(const wxString& name)
{
    const wxBitmap normal = LoadBitmapResource(name);
    // A "_2x" variant is added only when the normal bitmap loaded.
    if (!normal.IsOk() || !HasResource(name + "_2x"))
        return wxBitmapBundle(normal);
    return wxBitmapBundle::FromBitmaps(normal, LoadBitmapResource(name + "_2x"));
}

wxIcon LoadIconResource(const wxString& name, int size)
{
    if (size <= 0)
        size = 32;
    // Size 32 has no suffix, matching IconSizeOf.
    const wxString exact = size == 32 ? name : wxString::Format("%s_%d", name, size);
    if (const EmbeddedResource* r = FindEmbedded(exact))
        return IconFromImage(Decode(*r));

    // No image drawn for this size: scale the closest one, preferring a larger source.
    const EmbeddedResource* best = nullptr;
    int bestSize = 0;
    for (const EmbeddedResource* r = kEmbeddedResources; r->name; ++r) {
        const int s = IconSizeOf(wxString::FromUTF8(r->name), name);
        if (s == 0)
            continue;
        auto score = [size](int candidate) {
            // A smaller source costs four times its shortfall. For 48 px, a 64 px image scores 16
            // and a 32 px image scores 64, so 64 is picked.
            return candidate >= size ? candidate - size : (size - candidate) * 4;
        };
        // The strict comparison keeps the earlier table entry on a tie.
        if (!best || score(s) < score(bestSize)) {
            best = r;
            bestSize = s;
        }
    }
    if (!best) {
        wxLogDebug("No icon resource named \"%s\"", name);
        return wxNullIcon;
    }
    wxImage image = Decode(*best);
    if (image.IsOk())
        image.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
    return IconFromImage(image);
}

wxIconBundle LoadIconBundle(const wxString& name)
{
    wxIconBundle bundle;
    for (const EmbeddedResource* r = kEmbeddedResources; r->name; ++r) {
        // The bare base name counts as 32 px here too; entries that fail to decode are skipped.
        if (IconSizeOf(wxString::FromUTF8(r->name), name) == 0)
            continue;
        wxIcon icon = IconFromImage(Decode(*r));
        if (icon.IsOk())
            bundle.AddIcon(icon);
    }
    if (bundle.IsEmpty())
        wxLogDebug("No icon resource named \"%s\"", name);
    return bundle;
}

bool SaveResourcePng(const wxString& name, const wxString& path)
{
    const EmbeddedResource* r = FindEmbedded(name);
    if (!r) {
        wxLogDebug("No resource named \"%s\"", name);
        return false;
    }
    wxLogNull quiet; // the caller decides how to report a failure
    // wxTempFile writes to a temporary file and replaces path only on Commit, so a failed write
    // leaves any existing file as it was.
    wxTempFile out;
    if (!out.Open(path) || !out.Write(r->data, r->size))
        return false;
    return out.Commit();
}

bool FileHoldsResourcePng(const wxString& name, const wxString& path)
{
    const EmbeddedResource* r = FindEmbedded(name);
    if (!r)
        return false;
    wxLogNull quiet; // a missing file simply does not hold it
    wxFile in;
    // Comparing lengths first avoids reading a file that cannot match.
    if (!wxFile::Exists(path) || !in.Open(path) || in.Length() != static_cast<wxFileOffset>(r->size))
        return false;
    std::string bytes(r->size, '\0');
    // Matches only when the whole file was read and every byte equals the resource.
    return in.Read(bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
           std::memcmp(bytes.data(), r->data, r->size) == 0;
}
