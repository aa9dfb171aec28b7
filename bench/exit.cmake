# Ending the program with two large reports loaded and compared, from the close to the end of the
# process:
#   fscope_bench_exit [entries in all] [rounds]
if(TARGET fscope_ui)
  add_executable(fscope_bench_exit ${CMAKE_CURRENT_LIST_DIR}/bench_exit.cpp)
  target_link_libraries(fscope_bench_exit PRIVATE fscope_ui fscope_bench_fixture)
endif()
