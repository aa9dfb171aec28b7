# ncdu's export: ours loading ncdu's export of a generated tree beside `ncdu -f` loading it, and
# fscopecmd /N writing one beside `ncdu -o`.
#   fscope_bench_ncdu [file count = 1000000] [rounds = 5]
add_executable(fscope_bench_ncdu ${CMAKE_CURRENT_LIST_DIR}/bench_ncdu.cpp)
target_link_libraries(fscope_bench_ncdu PRIVATE fscope_ncdu fscope_bench_fixture)
target_compile_definitions(fscope_bench_ncdu PRIVATE FSCOPECMD_PATH="$<TARGET_FILE:fscopecmd>")
add_dependencies(fscope_bench_ncdu fscopecmd)
