# Queries in the model and `kestrelmoor --list` against find, at 50,000 files (headless).
km_add_bench(bench_query QueryBench.cpp ${CMAKE_SOURCE_DIR}/tests/support/TestSupport.cpp)
add_dependencies(bench_query kestrelmoor)
target_compile_definitions(bench_query PRIVATE KESTRELMOOR_PATH="$<TARGET_FILE:kestrelmoor>")
