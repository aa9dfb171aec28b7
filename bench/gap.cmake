# The cost of explaining the gap between df and a scan, on an ext4 image of many files (as root)
# and on the root file system.
#   fscope_bench_gap [file count = 100000] [runs = 3]
add_executable(fscope_bench_gap ${CMAKE_CURRENT_LIST_DIR}/bench_gap.cpp)
target_link_libraries(fscope_bench_gap PRIVATE fscope_gap fscope_engine fscope_bench_fixture)
