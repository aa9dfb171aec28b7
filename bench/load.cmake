# Loading an existing disk report archive, alone (wall and CPU per run).
#   fscope_bench_load <archive.mxf> [runs = 3]
add_executable(fscope_bench_load ${CMAKE_CURRENT_LIST_DIR}/bench_load.cpp)
target_link_libraries(fscope_bench_load PRIVATE fscope_engine fscope_bench_fixture)
