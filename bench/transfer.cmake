# Importing 1,000 small files in one drop (the rest take the first file's answer) against
# `cp -r` of the same files, same run.
km_add_bench(bench_transfer TransferBench.cpp)
