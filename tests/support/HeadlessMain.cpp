// Test main for storage and model code: wxBase only, no display needed.
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include "platform/PathBytes.h"

int main(int argc, char** argv)
{
    // Whatever goes to the Trash or to ~/.local/share lands here, not in the user's own.
    // (Unless a sandbox of the test program's own has pointed it into the temp dir already.)
    TempDir userData;
    const char* current = getenv("XDG_DATA_HOME");
    const std::string temp = std::filesystem::temp_directory_path().string() + "/";
    if (!current || std::string(current).rfind(temp, 0) != 0)
        setenv("XDG_DATA_HOME", userData.path().utf8_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    wxInitializer init(argc, argv);
    if (!init.IsOk())
        return 2;
    delete wxLog::SetActiveTarget(new wxLogStderr);
    PathBytes::UseUtf8FileNames(); // as the program does

    return RUN_ALL_TESTS();
}
