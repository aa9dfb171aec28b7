# The snapshot side of deleting many selected files from a large report.
add_executable(fscope_bench_file_commands ${CMAKE_CURRENT_LIST_DIR}/bench_file_commands.cpp)
target_link_libraries(fscope_bench_file_commands PRIVATE fscope_fileops fscope_reports
                      fscope_bench_fixture)
