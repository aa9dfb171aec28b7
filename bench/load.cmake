# Loading a disk report archive beside ncdu loading its own export, in paired rounds.
#   fscope_bench_load --tree DIR [rounds = 5]
#   fscope_bench_load <archive.mxf> [rounds = 5] [folder]
add_executable(fscope_bench_load ${CMAKE_CURRENT_LIST_DIR}/bench_load.cpp)
target_link_libraries(fscope_bench_load PRIVATE fscope_bench_fixture)
target_compile_definitions(fscope_bench_load PRIVATE FSCOPECMD_PATH="$<TARGET_FILE:fscopecmd>")
add_dependencies(fscope_bench_load fscopecmd fscope_bench_probe)
