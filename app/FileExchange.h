#pragma once
// The main window's exchange of files with other programs, wired by the frame that knows the
// panes: the drop targets of the search box and the preview, and Ctrl+C, Ctrl+X and Ctrl+V
// for the selected files while the focus is not in a text (where they keep their usual
// meaning). Everything brought in goes to sink, the frame's importer.
class wxFrame;
class ListPanel;
class TopPanel;
class DetailWindow;
class ImportSink;

void InstallFileExchange(wxFrame* frame, ImportSink& sink, ListPanel* list, TopPanel* top, DetailWindow* detail);
