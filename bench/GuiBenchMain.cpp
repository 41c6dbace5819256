// Benchmark main for the real windows: an application object on the X display (run under
// xvfb-run -a). Its start-up is not run; each benchmark sets up its folder itself.
#include "app/Kestrelmoor.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>

wxIMPLEMENT_APP_NO_MAIN(Kestrelmoor);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    wxApp::SetInstance(new Kestrelmoor);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "Cannot initialise the GUI (run under xvfb-run -a)\n");
        return 2;
    }
    wxInitAllImageHandlers();
    benchmark::RunSpecifiedBenchmarks();
    runBenchExit();
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
