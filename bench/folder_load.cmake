# Loading a folder (scan, reconcile, rows, sort) against a bare directory scan, same run.
km_add_bench(bench_folder_load FolderLoadBench.cpp)
