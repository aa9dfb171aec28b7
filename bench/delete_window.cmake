# Deleting many files through the window: the snapshot, the tree prefixes and the File Explorer
# brought up to date after 10,000 of 1,000,000 files leave (the trash itself left out):
#   fscope_bench_delete_window [files] [selected]
if(TARGET fscope_ui)
  add_executable(fscope_bench_delete_window ${CMAKE_CURRENT_LIST_DIR}/bench_delete_window.cpp)
  target_link_libraries(fscope_bench_delete_window PRIVATE fscope_ui fscope_bench_fixture)
endif()
