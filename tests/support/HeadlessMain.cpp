// Test main for storage and model code: wxBase only, no display needed.
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // Whatever goes to the Trash or to ~/.local/share lands here, not in the user's own.
    TempDir userData;
    setenv("XDG_DATA_HOME", userData.path().utf8_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    wxInitializer init(argc, argv);
    if (!init.IsOk())
        return 2;
    delete wxLog::SetActiveTarget(new wxLogStderr);
    return RUN_ALL_TESTS();
}
