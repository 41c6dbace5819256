#pragma once
#include <wx/app.h>

class Kestrelmoor : public wxApp
{
public:
    bool OnInit() override;
};

wxDECLARE_APP(Kestrelmoor);
