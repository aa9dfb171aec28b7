# What the progress window's counts cost a scan: paired rounds with and without a polled
# progress record:
#   fscope_bench_scan_progress [file count] [rounds]
add_executable(fscope_bench_scan_progress ${CMAKE_CURRENT_LIST_DIR}/bench_scan_progress.cpp)
target_link_libraries(fscope_bench_scan_progress PRIVATE fscope_engine fscope_bench_fixture
                      fscope_bench_limit)
