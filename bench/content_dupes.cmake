# The content duplicate search on a generated tree of 100,000 files, beside jdupes and rmlint.
#   fscope_bench_content_dupes [file count = 100000] [runs = 3]
add_executable(fscope_bench_content_dupes ${CMAKE_CURRENT_LIST_DIR}/bench_content_dupes.cpp)
target_link_libraries(fscope_bench_content_dupes PRIVATE fscope_viewer fscope_engine
                      fscope_bench_fixture)
