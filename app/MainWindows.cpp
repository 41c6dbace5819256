/*
 * Keeps one pointer each to the main frame and its four panes in file-local globals; the getters
 * hand them out and the setters replace them, with no checks.
 */
#include "app/MainWindows.h"

namespace {
// These pointers do not own anything. Each starts null, and a setter only overwrites the old value
// without deleting the window it pointed to.
KestrelmoorFrame* g_mainFrame = nullptr;
TopPanel* g_topPanel = nullptr;
TagWindow* g_tagWindow = nullptr;
ListPanel* g_listPanel = nullptr;
DetailWindow* g_detailWindow = nullptr;
} // namespace

KestrelmoorFrame* GetMainFrame() { return g_mainFrame; }
TopPanel* GetTopPanel() { return g_topPanel; }
TagWindow* GetTagWindow() { return g_tagWindow; }
ListPanel* GetListPanel() { return g_listPanel; }
DetailWindow* GetDetailWindow() { return g_detailWindow; }

void SetMainFrame(KestrelmoorFrame* frame) { g_mainFrame = frame; }
void SetTopPanel(TopPanel* panel) { g_topPanel = panel; }
void SetTagWindow(TagWindow* window) { g_tagWindow = window; }
void SetListPanel(ListPanel* panel) { g_listPanel = panel; }
void SetDetailWindow(DetailWindow* window) { g_detailWindow = window; }
