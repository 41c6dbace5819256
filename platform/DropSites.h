#pragma once
// Widgets that handle drops their own way (a web view opens what is dropped on it) keep doing
// so beside a drop target of ours unless they are told to leave drops to it.
class wxWindow;
class wxDropTarget;

// Makes target, already installed on window, the only one to act on drops there.
void LeaveDropsTo(wxWindow* window, wxDropTarget* target);

// Whether a widget inside window's own would still take a drop before window does.
bool InnerWidgetsTakeDrops(wxWindow* window);
