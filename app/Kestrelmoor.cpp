#include "app/Kestrelmoor.h"

bool Kestrelmoor::OnInit() { return false; }
