# The tag strip with the real windows (tag clicks on a large folder, a rebuild with many tags).
# Needs an X display: xvfb-run -a build/bench/bench_tagging
# The start with thousands of tags, against an empty folder, from outside:
#   xvfb-run -a python3 bench/tag_scale_bench.py build/kestrelmoor
km_add_bench(bench_tagging TagStripBench.cpp GuiBenchMain.cpp ${CMAKE_SOURCE_DIR}/tests/support/TestSupport.cpp)
target_link_libraries(bench_tagging PRIVATE kmui)
