# Loading and saving a disk report archive through the window (worker, hand-over, first fill)
# with the window's timer ticks meanwhile:
#   fscope_bench_disk_report [files]
if(TARGET fscope_ui)
  add_executable(fscope_bench_disk_report ${CMAKE_CURRENT_LIST_DIR}/bench_disk_report.cpp)
  target_link_libraries(fscope_bench_disk_report PRIVATE fscope_ui fscope_bench_fixture)
endif()
