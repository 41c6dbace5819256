# One keystroke in the search box with the real windows (search, list reload, repaint).
# Needs an X display: xvfb-run -a build/bench/bench_search_keystroke
km_add_bench(bench_search_keystroke SearchKeystrokeBench.cpp GuiBenchMain.cpp ${CMAKE_SOURCE_DIR}/tests/support/TestSupport.cpp)
target_link_libraries(bench_search_keystroke PRIVATE kmui)
