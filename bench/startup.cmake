# Start-up: time until the main window is visible for an empty folder, against a minimal
# wxWidgets frame, pair by pair in one run. Needs an X display and xdotool:
#   xvfb-run -a python3 bench/startup_bench.py build/kestrelmoor build/bench/bench_minimal_frame
add_executable(bench_minimal_frame MinimalFrame.cpp)
target_link_libraries(bench_minimal_frame PRIVATE ${wxWidgets_LIBRARIES})
