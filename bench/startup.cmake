# Start-up: time until the main window is visible for an empty folder, against a minimal
# wxWidgets frame, pair by pair in one run. Needs an X display and xdotool:
#   xvfb-run -a python3 bench/startup_bench.py build/kestrelmoor build/bench/bench_minimal_frame
add_executable(bench_minimal_frame MinimalFrame.cpp)
target_link_libraries(bench_minimal_frame PRIVATE ${wxWidgets_LIBRARIES})

# The real program's start measured from outside through X map and DAMAGE events, with RSS,
# and a bare scan of the same folder; bench/startup_real.py runs it interleaved:
#   xvfb-run -a python3 bench/startup_real.py build
find_package(X11 REQUIRED)
add_executable(bench_startup_watch StartupWatch.cpp)
target_link_libraries(bench_startup_watch PRIVATE X11::X11 X11::Xdamage)
