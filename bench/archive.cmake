# Disk report archive: fscopecmd /S and the archive load beside ncdu and gdu writing and
# reading their own exports of the same tree, in paired rounds.
#   fscope_bench_archive [file count = 1000000] [rounds = 3] | --tree DIR [rounds = 3]
add_executable(fscope_bench_archive ${CMAKE_CURRENT_LIST_DIR}/bench_archive.cpp)
target_link_libraries(fscope_bench_archive PRIVATE fscope_engine fscope_bench_fixture fscope_bench_limit)
target_compile_definitions(fscope_bench_archive PRIVATE FSCOPECMD_PATH="$<TARGET_FILE:fscopecmd>")
add_dependencies(fscope_bench_archive fscopecmd fscope_bench_probe)
