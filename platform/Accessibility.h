#pragma once
// Names, roles, states and actions that assistive technology (a screen reader, through
// AT-SPI) sees for windows the program draws itself: the toolkit's generic windows show up
// as nameless panels otherwise. Every call is harmless when no accessibility bus is present.
#include <wx/string.h>

#include <functional>
#include <string>

class wxWindow;

enum class AccessibleKind { ToggleButton, RadioButton };

enum class AccessibleRole { Panel, Text, Table, DocumentWeb, Label, PushButton };

// The window is a toggle (or radio) button named `name`: its checked state is read from
// `checked`, and the "click" action runs `press` (after the current event, as a click would).
// A toggle that can stand for "some of them" reports that as indeterminate while `mixed`
// says so.
void MakeAccessibleToggle(wxWindow* window, AccessibleKind kind, const wxString& name,
                          std::function<bool()> checked, std::function<void()> press,
                          std::function<bool()> mixed = {});
// Gives a toggle made by MakeAccessibleToggle another name (its role and state stay), so that
// a state the toggle's own states cannot say ("excluded") is read out.
void SetAccessibleToggleName(wxWindow* window, const wxString& name);
// Tells assistive technology that a toggle's state changed.
void NotifyAccessibleChecked(wxWindow* window, bool checked);
// Tells assistive technology that a toggle entered or left the indeterminate state.
void NotifyAccessibleMixed(wxWindow* window, bool mixed);

// What assistive technology reads for a window's states (for checks of the above).
struct AccessibleStates
{
    bool checkable = false;
    bool checked = false;
    bool indeterminate = false;
};
AccessibleStates ReadAccessibleStates(wxWindow* window);
// The name assistive technology reads for a window, in UTF-8.
std::string ReadAccessibleName(wxWindow* window);

// Only a name and a role, for windows whose own state the toolkit already reports.
void SetAccessibleName(wxWindow* window, const wxString& name, AccessibleRole role);

// A table of text cells drawn by the window itself (a virtual report list).
struct AccessibleTableSource
{
    std::function<int()> rowCount;
    int columnCount = 0;
    std::function<wxString(int row, int column)> cellText;
    std::function<wxString(int column)> columnHeader;
    std::function<bool(int row)> rowSelected;
};
void MakeAccessibleTable(wxWindow* window, const wxString& name, AccessibleTableSource source);
// The rows changed (refill, sort, filter): cells read before are dropped.
void NotifyAccessibleTableChanged(wxWindow* window);
