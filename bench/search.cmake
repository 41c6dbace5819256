# Search through the desktop indexer's store against the folder database, same names.
if(TRACKER_FOUND)
  km_add_bench(bench_search SearchBench.cpp ${CMAKE_SOURCE_DIR}/tests/search/TrackerTestStore.cpp)
  target_include_directories(bench_search PRIVATE ${CMAKE_SOURCE_DIR}/tests/search)
  target_link_libraries(bench_search PRIVATE PkgConfig::TRACKER)
endif()
