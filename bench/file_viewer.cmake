# The File Viewer over the all-files list of a large scanned tree: opening it, re-sorting by every
# column, a name-pattern filter, scrolling to the end and back:
#   fscope_bench_file_viewer [files]
if(TARGET fscope_ui)
  add_executable(fscope_bench_file_viewer ${CMAKE_CURRENT_LIST_DIR}/bench_file_viewer.cpp)
  target_link_libraries(fscope_bench_file_viewer PRIVATE fscope_ui fscope_bench_fixture)
endif()
