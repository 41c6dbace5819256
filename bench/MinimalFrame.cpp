// The yardstick of the start-up benchmark: the least a wxWidgets program does to show a
// main window (an empty frame), built and linked like the program.
#include <wx/app.h>
#include <wx/frame.h>

class MinimalFrameApp : public wxApp
{
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Minimal frame", wxDefaultPosition, wxSize(800, 600));
        frame->Show();
        return true;
    }
};

wxIMPLEMENT_APP(MinimalFrameApp);
