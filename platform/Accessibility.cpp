/*
 * Marks GTK widgets with a ToggleInfo or TableInfo under a data key, then makes sure the widget's
 * class uses our derived accessible type before fetching its accessible object, which gets a
 * back-pointer to the widget. The overridden state, child, action and table methods follow that
 * back-pointer to the info. Without info, the class methods defer to the parent class, and the
 * action and table methods answer with nothing. Table cells are built on first request and cached
 * until NotifyAccessibleTableChanged drops them. SetAccessibleName and the Read and Notify calls
 * use whatever accessible the widget has and never switch its type.
 */
#include "platform/Accessibility.h"

#include "platform/GLibPtr.h"

#include <gtk/gtk.h>
#include <wx/window.h>

#include <map>
#include <memory>
#include <vector>

// The toolkit's generic windows are GTK widgets of a few classes whose accessible objects
// know nothing of what is drawn in them. Each such widget class gets, once, an accessible
// type derived from its own that answers for the windows marked here (name, role, checked
// state, the "click" action, table cells) and behaves exactly like its parent for every
// other window. The class's accessible type is switched before the marked widget's
// accessible object is first made, so GTK makes ours and keeps its own bookkeeping.

namespace {

// Owned by the widget under kToggleKey and deleted by GObject when the widget dies or the key is
// set again; window is kept only to post the press through CallAfter.
struct ToggleInfo
{
    wxWindow* window;
    // Any of the three functions may be empty. An empty checked or mixed leaves that state
    // unreported, and an empty press makes DoAction fail.
    std::function<bool()> checked;
    std::function<void()> press;
    std::function<bool()> mixed;
};

// Owned by the widget under kTableKey. cells holds one reference per cell made so far, and headers
// holds one object per column, built when the table is marked.
struct TableInfo
{
    AccessibleTableSource source;
    std::map<std::pair<int, int>, GLibPtr<AtkObject>> cells;
    std::vector<GLibPtr<AtkObject>> headers;
    // Only cells are dropped: columnCount is fixed at marking time, so the headers stay valid.
    void Clear() { cells.clear(); }
};

const char* const kToggleKey = "km-accessible-toggle";
const char* const kTableKey = "km-accessible-table";
// Set on the accessible object and pointing at its widget as a plain pointer, without a reference.
const char* const kWidgetKey = "km-accessible-widget";

// Null for any accessible not passed through AccessibleOf, so such objects behave as unmarked.
GtkWidget* WidgetOf(AtkObject* accessible)
{
    return static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(accessible), kWidgetKey));
}

ToggleInfo* ToggleOf(AtkObject* accessible)
{
    GtkWidget* w = WidgetOf(accessible);
    return w ? static_cast<ToggleInfo*>(g_object_get_data(G_OBJECT(w), kToggleKey)) : nullptr;
}

TableInfo* TableOf(AtkObject* accessible)
{
    GtkWidget* w = WidgetOf(accessible);
    return w ? static_cast<TableInfo*>(g_object_get_data(G_OBJECT(w), kTableKey)) : nullptr;
}

// For an object of our type this is the GTK class ours derives from, so calls through it give the
// stock behaviour.
AtkObjectClass* ParentClass(AtkObject* accessible)
{
    return ATK_OBJECT_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(accessible)));
}

// ---- AtkObject

AtkStateSet* RefStateSet(AtkObject* accessible)
{
    // Starting from the parent's set keeps states such as focus and visibility that GTK reports.
    AtkStateSet* states = ParentClass(accessible)->ref_state_set(accessible);
    if (ToggleInfo* toggle = ToggleOf(accessible)) {
        atk_state_set_add_state(states, ATK_STATE_CHECKABLE);
        if (toggle->checked && toggle->checked())
            atk_state_set_add_state(states, ATK_STATE_CHECKED);
        if (toggle->mixed && toggle->mixed())
            atk_state_set_add_state(states, ATK_STATE_INDETERMINATE);
    }
    return states;
}

AtkObject* CellAt(AtkObject* table, TableInfo* info, int row, int column)
{
    // rowCount is asked on every call, so a shrunk list bounds reads at once. With 3 rows and 2
    // columns, (3, 0) and (0, 2) both give null.
    const int rows = info->source.rowCount ? info->source.rowCount() : 0;
    if (row < 0 || row >= rows || column < 0 || column >= info->source.columnCount)
        return nullptr;
    // A cached cell is returned again, so the same cell keeps one object for assistive technology.
    auto found = info->cells.find({row, column});
    if (found != info->cells.end())
        return found->second.get();
    AtkObject* cell = ATK_OBJECT(g_object_new(ATK_TYPE_OBJECT, nullptr));
    // The text is read once, when the cell is made, and stays until the cache is cleared.
    const wxString text = info->source.cellText ? info->source.cellText(row, column) : wxString();
    atk_object_set_name(cell, text.utf8_str());
    atk_object_set_role(cell, ATK_ROLE_TABLE_CELL);
    atk_object_set_parent(cell, table);
    // The cache holds the cell's reference; the pointer returned is borrowed.
    info->cells[{row, column}] = GLibPtr<AtkObject>(cell);
    return cell;
}

gint GetNChildren(AtkObject* accessible)
{
    // Cells are listed row by row: 4 rows of 3 columns give 12 children, and the widget's own GTK
    // children are not listed.
    if (TableInfo* info = TableOf(accessible))
        return (info->source.rowCount ? info->source.rowCount() : 0) * info->source.columnCount;
    return ParentClass(accessible)->get_n_children(accessible);
}

AtkObject* RefChild(AtkObject* accessible, gint i)
{
    if (TableInfo* info = TableOf(accessible)) {
        if (info->source.columnCount <= 0 || i < 0)
            return nullptr;
        // Flat index to row and column: i = 7 with 3 columns gives row 2, column 1. Indices past
        // the last row give null through CellAt.
        AtkObject* cell = CellAt(accessible, info, i / info->source.columnCount, i % info->source.columnCount);
        // ref_child hands the caller its own reference, so the cached one is not given away.
        return cell ? ATK_OBJECT(g_object_ref(cell)) : nullptr;
    }
    return ParentClass(accessible)->ref_child(accessible, i);
}

// ---- AtkAction

gboolean DoAction(AtkAction* action, gint i)
{
    // Only action 0 exists, and only for a toggle with a press function.
    ToggleInfo* toggle = ToggleOf(ATK_OBJECT(action));
    if (!toggle || i != 0 || !toggle->press)
        return FALSE;
    // Not inside the bus call: the click may open dialogs or rebuild the very control.
    wxWindow* window = toggle->window;
    // press is copied out because setting kToggleKey again deletes this ToggleInfo before the
    // posted call might run.
    auto press = toggle->press;
    window->CallAfter([press] { press(); });
    return TRUE;
}

gint GetNActions(AtkAction* action)
{
    // Windows of our type that are not toggles report no actions at all.
    return ToggleOf(ATK_OBJECT(action)) ? 1 : 0;
}

const gchar* ActionName(AtkAction* action, gint i)
{
    return ToggleOf(ATK_OBJECT(action)) && i == 0 ? "click" : nullptr;
}

const gchar* ActionDescription(AtkAction* action, gint i)
{
    return ToggleOf(ATK_OBJECT(action)) && i == 0 ? "Clicks the button" : nullptr;
}

// Runs once per registered type; the localized name reuses the plain one.
void InitAction(gpointer iface, gpointer)
{
    auto* a = static_cast<AtkActionIface*>(iface);
    a->do_action = DoAction;
    a->get_n_actions = GetNActions;
    a->get_name = ActionName;
    a->get_localized_name = ActionName;
    a->get_description = ActionDescription;
}

// ---- AtkTable

AtkObject* TableRefAt(AtkTable* table, gint row, gint column)
{
    TableInfo* info = TableOf(ATK_OBJECT(table));
    AtkObject* cell = info ? CellAt(ATK_OBJECT(table), info, row, column) : nullptr;
    // The cell is borrowed from the cache, so a new reference is taken for the caller.
    return cell ? ATK_OBJECT(g_object_ref(cell)) : nullptr;
}

gint TableNRows(AtkTable* table)
{
    TableInfo* info = TableOf(ATK_OBJECT(table));
    // No table info or no rowCount reads as zero rows.
    return info && info->source.rowCount ? info->source.rowCount() : 0;
}

gint TableNColumns(AtkTable* table)
{
    TableInfo* info = TableOf(ATK_OBJECT(table));
    return info ? info->source.columnCount : 0;
}

gint TableIndexAt(AtkTable* table, gint row, gint column)
{
    TableInfo* info = TableOf(ATK_OBJECT(table));
    // Row-major, the inverse of the two functions below: row 2, column 1 with 3 columns gives 7.
    // The row and column are not checked against the table's size.
    return info ? row * info->source.columnCount + column : -1;
}

gint TableColumnAtIndex(AtkTable* table, gint index)
{
    TableInfo* info = TableOf(ATK_OBJECT(table));
    // A zero column count returns -1 instead of dividing by zero; index 7 with 3 columns gives
    // column 1, and row 2 below.
    return info && info->source.columnCount > 0 ? index % info->source.columnCount : -1;
}

gint TableRowAtIndex(AtkTable* table, gint index)
{
    TableInfo* info = TableOf(ATK_OBJECT(table));
    return info && info->source.columnCount > 0 ? index / info->source.columnCount : -1;
}

const gchar* TableColumnDescription(AtkTable* table, gint column)
{
    TableInfo* info = TableOf(ATK_OBJECT(table));
    // headers has one entry per column from MakeAccessibleTable, so this bound is the column
    // count.
    if (!info || column < 0 || column >= static_cast<int>(info->headers.size()))
        return nullptr;
    return atk_object_get_name(info->headers[column].get());
}

AtkObject* TableColumnHeader(AtkTable* table, gint column)
{
    TableInfo* info = TableOf(ATK_OBJECT(table));
    if (!info || column < 0 || column >= static_cast<int>(info->headers.size()))
        return nullptr;
    // Borrowed; the reference stays in headers.
    return info->headers[column].get();
}

gboolean TableRowSelected(AtkTable* table, gint row)
{
    TableInfo* info = TableOf(ATK_OBJECT(table));
    // An empty rowSelected reads every row as unselected.
    return info && info->source.rowSelected && info->source.rowSelected(row);
}

void InitTable(gpointer iface, gpointer)
{
    auto* t = static_cast<AtkTableIface*>(iface);
    t->ref_at = TableRefAt;
    t->get_index_at = TableIndexAt;
    t->get_column_at_index = TableColumnAtIndex;
    t->get_row_at_index = TableRowAtIndex;
    t->get_n_columns = TableNColumns;
    t->get_n_rows = TableNRows;
    t->get_column_description = TableColumnDescription;
    t->get_column_header = TableColumnHeader;
    t->is_row_selected = TableRowSelected;
}

// Only these three virtual methods are replaced; the class keeps every other method of its parent.
void InitClass(gpointer klass, gpointer)
{
    auto* k = ATK_OBJECT_CLASS(klass);
    k->ref_state_set = RefStateSet;
    k->get_n_children = GetNChildren;
    k->ref_child = RefChild;
}

// The accessible type GTK makes for widgets of this class, found on a throw-away widget.
GType DefaultAccessibleType(GType widgetType)
{
    // ref_sink takes the floating reference, so the g_autoptr unref balances it after the destroy.
    g_autoptr(GtkWidget) probe = GTK_WIDGET(g_object_ref_sink(g_object_new(widgetType, nullptr)));
    const GType type = G_OBJECT_TYPE(gtk_widget_get_accessible(probe));
    gtk_widget_destroy(probe);
    return type;
}

// Our accessible type for a widget class: derived from the class's own.
GType OurAccessibleType(GType widgetType)
{
    // Registering a type name twice fails in GType, so each widget type is registered once. A
    // failed one is stored as G_TYPE_INVALID and not probed again.
    static std::map<GType, GType> byWidgetType;
    auto found = byWidgetType.find(widgetType);
    if (found != byWidgetType.end())
        return found->second;

    const GType parent = DefaultAccessibleType(widgetType);
    GType ours = G_TYPE_INVALID;
    if (g_type_is_a(parent, ATK_TYPE_OBJECT)) {
        GTypeQuery query;
        g_type_query(parent, &query);
        GTypeInfo info = {};
        // The parent's sizes are copied, so instances and classes keep the parent's layout with
        // nothing added.
        info.class_size = static_cast<guint16>(query.class_size);
        info.class_init = InitClass;
        info.instance_size = static_cast<guint16>(query.instance_size);
        // A parent named P gives KmAccessibleP.
        const std::string name = std::string("KmAccessible") + g_type_name(parent);
        ours = g_type_register_static(parent, name.c_str(), &info, GTypeFlags(0));
        const GInterfaceInfo action = {InitAction, nullptr, nullptr};
        g_type_add_interface_static(ours, ATK_TYPE_ACTION, &action);
        const GInterfaceInfo table = {InitTable, nullptr, nullptr};
        g_type_add_interface_static(ours, ATK_TYPE_TABLE, &table);
        // The class reference is never released, so the class and this setting stay for the
        // program's life. Every widget of the class whose accessible is made later gets our type.
        gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(g_type_class_ref(widgetType)), ours);
    }
    byWidgetType[widgetType] = ours;
    return ours;
}

GtkWidget* WidgetOf(wxWindow* window)
{
    return window ? window->GetHandle() : nullptr;
}

// The widget's accessible object, of our type when it had none before.
AtkObject* AccessibleOf(GtkWidget* widget)
{
    // The type must be switched before the accessible is first made. An accessible that already
    // exists keeps its old type, and these hooks never reach it.
    OurAccessibleType(G_OBJECT_TYPE(widget));
    AtkObject* accessible = gtk_widget_get_accessible(widget);
    if (accessible)
        g_object_set_data(G_OBJECT(accessible), kWidgetKey, widget);
    return accessible;
}

AtkRole RoleOf(AccessibleRole role)
{
    switch (role) {
    case AccessibleRole::Text: return ATK_ROLE_ENTRY;
    case AccessibleRole::Table: return ATK_ROLE_TABLE;
    case AccessibleRole::DocumentWeb: return ATK_ROLE_DOCUMENT_WEB;
    case AccessibleRole::Label: return ATK_ROLE_LABEL;
    case AccessibleRole::PushButton: return ATK_ROLE_PUSH_BUTTON;
    case AccessibleRole::Panel: break;
    }
    // Panel, and any value the switch does not list, maps to a plain panel.
    return ATK_ROLE_PANEL;
}

} // namespace

void MakeAccessibleToggle(wxWindow* window, AccessibleKind kind, const wxString& name, std::function<bool()> checked,
                          std::function<void()> press, std::function<bool()> mixed)
{
    GtkWidget* widget = WidgetOf(window);
    if (!widget)
        return;
    // Stored before AccessibleOf, so the first state query already finds it. Marking again
    // replaces the old info and frees it.
    auto* info = new ToggleInfo{window, std::move(checked), std::move(press), std::move(mixed)};
    g_object_set_data_full(G_OBJECT(widget), kToggleKey, info,
                           [](gpointer p) { delete static_cast<ToggleInfo*>(p); });
    AtkObject* accessible = AccessibleOf(widget);
    if (!accessible)
        return;
    atk_object_set_name(accessible, name.utf8_str());
    atk_object_set_role(accessible, kind == AccessibleKind::RadioButton ? ATK_ROLE_RADIO_BUTTON
                                                                         : ATK_ROLE_TOGGLE_BUTTON);
}

void SetAccessibleToggleName(wxWindow* window, const wxString& name)
{
    GtkWidget* widget = WidgetOf(window);
    // Only windows marked by MakeAccessibleToggle are renamed.
    if (!widget || !g_object_get_data(G_OBJECT(widget), kToggleKey))
        return;
    if (AtkObject* accessible = gtk_widget_get_accessible(widget))
        atk_object_set_name(accessible, name.utf8_str());
}

std::string ReadAccessibleName(wxWindow* window)
{
    GtkWidget* widget = WidgetOf(window);
    AtkObject* accessible = widget ? gtk_widget_get_accessible(widget) : nullptr;
    const char* name = accessible ? atk_object_get_name(accessible) : nullptr;
    // A missing accessible or name reads as "".
    return name ? name : "";
}

void NotifyAccessibleChecked(wxWindow* window, bool checked)
{
    GtkWidget* widget = WidgetOf(window);
    if (!widget || !g_object_get_data(G_OBJECT(widget), kToggleKey))
        return;
    // The caller's value is sent as it is, not read back from checked.
    atk_object_notify_state_change(gtk_widget_get_accessible(widget), ATK_STATE_CHECKED, checked);
}

void NotifyAccessibleMixed(wxWindow* window, bool mixed)
{
    GtkWidget* widget = WidgetOf(window);
    if (!widget || !g_object_get_data(G_OBJECT(widget), kToggleKey))
        return;
    atk_object_notify_state_change(gtk_widget_get_accessible(widget), ATK_STATE_INDETERMINATE, mixed);
}

AccessibleStates ReadAccessibleStates(wxWindow* window)
{
    AccessibleStates result;
    GtkWidget* widget = WidgetOf(window);
    AtkObject* accessible = widget ? gtk_widget_get_accessible(widget) : nullptr;
    if (!accessible)
        return result;
    // Goes through ref_state_set, so our RefStateSet answers here just as it does for assistive
    // technology.
    g_autoptr(AtkStateSet) states = atk_object_ref_state_set(accessible);
    result.checkable = atk_state_set_contains_state(states, ATK_STATE_CHECKABLE);
    result.checked = atk_state_set_contains_state(states, ATK_STATE_CHECKED);
    result.indeterminate = atk_state_set_contains_state(states, ATK_STATE_INDETERMINATE);
    return result;
}

void SetAccessibleName(wxWindow* window, const wxString& name, AccessibleRole role)
{
    GtkWidget* widget = WidgetOf(window);
    if (!widget)
        return;
    // The stock accessible is used, and the widget's accessible type is not switched.
    AtkObject* accessible = gtk_widget_get_accessible(widget);
    if (!accessible)
        return;
    atk_object_set_name(accessible, name.utf8_str());
    atk_object_set_role(accessible, RoleOf(role));
}

void MakeAccessibleTable(wxWindow* window, const wxString& name, AccessibleTableSource source)
{
    GtkWidget* widget = WidgetOf(window);
    if (!widget)
        return;
    auto* info = new TableInfo;
    info->source = std::move(source);
    // Headers are built once from columnCount; an empty columnHeader gives unnamed headers.
    for (int c = 0; c < info->source.columnCount; ++c) {
        AtkObject* header = ATK_OBJECT(g_object_new(ATK_TYPE_OBJECT, nullptr));
        const wxString text = info->source.columnHeader ? info->source.columnHeader(c) : wxString();
        atk_object_set_name(header, text.utf8_str());
        atk_object_set_role(header, ATK_ROLE_COLUMN_HEADER);
        info->headers.emplace_back(header);
    }
    // Stored before AccessibleOf, as for toggles; marking again frees the old info with its cells
    // and headers.
    g_object_set_data_full(G_OBJECT(widget), kTableKey, info, [](gpointer p) { delete static_cast<TableInfo*>(p); });
    AtkObject* accessible = AccessibleOf(widget);
    if (!accessible)
        return;
    // Headers get their parent only once the table's accessible exists.
    for (const GLibPtr<AtkObject>& header : info->headers)
        atk_object_set_parent(header.get(), accessible);
    atk_object_set_name(accessible, name.utf8_str());
    atk_object_set_role(accessible, ATK_ROLE_TABLE);
}

void NotifyAccessibleTableChanged(wxWindow* window)
{
    GtkWidget* widget = WidgetOf(window);
    if (!widget)
        return;
    auto* info = static_cast<TableInfo*>(g_object_get_data(G_OBJECT(widget), kTableKey));
    if (!info)
        return;
    // Cached cells are dropped so their text is read again from cellText.
    info->Clear();
    AtkObject* accessible = gtk_widget_get_accessible(widget);
    // These signals make assistive technology ask for the rows and cells again.
    g_signal_emit_by_name(accessible, "model-changed");
    g_signal_emit_by_name(accessible, "visible-data-changed");
}
