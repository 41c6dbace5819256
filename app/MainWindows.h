#pragma once

class KestrelmoorFrame;
class TopPanel;
class TagWindow;
class ListPanel;
class DetailWindow;

// The main window and its panes, one of each, reached from anywhere on the GUI thread.
// Each is null until the frame has created it (and again once the frame is gone), so
// callers skip their call while a pane does not exist.
KestrelmoorFrame* GetMainFrame();
TopPanel* GetTopPanel();
TagWindow* GetTagWindow();
ListPanel* GetListPanel();
DetailWindow* GetDetailWindow();

void SetMainFrame(KestrelmoorFrame* frame);
void SetTopPanel(TopPanel* panel);
void SetTagWindow(TagWindow* window);
void SetListPanel(ListPanel* panel);
void SetDetailWindow(DetailWindow* window);
