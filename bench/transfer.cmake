# Imports (1,000 small files, one big file) copied against `cp` and moved against `mv`,
# same run.
km_add_bench(bench_transfer TransferBench.cpp)
