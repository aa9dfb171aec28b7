# Scan speed and memory beside the reference walker and the peers, in paired rounds.
#   fscope_bench_scan [file counts] [rounds] [nopeers] | --tree DIR... [rounds] [nopeers]
add_executable(fscope_bench_scan ${CMAKE_CURRENT_LIST_DIR}/bench_scan.cpp)
target_link_libraries(fscope_bench_scan PRIVATE fscope_engine fscope_bench_fixture)
add_dependencies(fscope_bench_scan fscope_bench_probe)
