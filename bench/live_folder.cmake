# A large folder kept live with the real windows: one outside change, and 5,000 outside
# deletions, until the list shows them. Needs an X display: xvfb-run -a build/bench/bench_live_folder
km_add_bench(bench_live_folder LiveFolderBench.cpp GuiBenchMain.cpp ${CMAKE_SOURCE_DIR}/tests/support/TestSupport.cpp)
target_link_libraries(bench_live_folder PRIVATE kmui)

# A big file brought into the main window: the longest stall of its event loop while the bytes
# move, and the copy against `cp`. Needs an X display: xvfb-run -a build/bench/bench_paste_stall
km_add_bench(bench_paste_stall PasteStallBench.cpp GuiBenchMain.cpp ${CMAKE_SOURCE_DIR}/tests/support/TestSupport.cpp)
target_link_libraries(bench_paste_stall PRIVATE kmui)
