#include "app/Kestrelmoor.h"

wxIMPLEMENT_APP(Kestrelmoor);
