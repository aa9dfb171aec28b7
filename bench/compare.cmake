# Comparing two snapshots of a generated tree, in memory and with fscopecmd /C.
#   fscope_bench_compare [file count = 1000000] [runs = 3]
add_executable(fscope_bench_compare ${CMAKE_CURRENT_LIST_DIR}/bench_compare.cpp)
target_link_libraries(fscope_bench_compare PRIVATE fscope_compare fscope_engine
                      fscope_bench_fixture)
target_compile_definitions(fscope_bench_compare PRIVATE FSCOPECMD_PATH="$<TARGET_FILE:fscopecmd>")
add_dependencies(fscope_bench_compare fscopecmd)
