# The snapshot history on the generated tree: recording into SQLite and PostgreSQL (a server the
# benchmark starts for itself, as the tests do), a folder's history over 365 snapshots, the
# growth table, the store's size per snapshot.
#   fscope_bench_history [file count = 1000000] [runs = 5]
if(TARGET fscope_history)
  add_executable(fscope_bench_history ${CMAKE_CURRENT_LIST_DIR}/bench_history.cpp
                 ${PROJECT_SOURCE_DIR}/tests/support/TempPostgres.cpp
                 ${PROJECT_SOURCE_DIR}/tests/support/TempTree.cpp
                 ${PROJECT_SOURCE_DIR}/tests/common/RunAsNobody.cpp)
  target_include_directories(fscope_bench_history PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(fscope_bench_history PRIVATE fscope_history fscope_bench_fixture)
endif()
