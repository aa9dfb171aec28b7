# The report tabs of the window over a large scanned tree: each tab's first show and a switch
# back to a computed tab:
#   fscope_bench_report_tabs [files]
if(TARGET fscope_ui)
  add_executable(fscope_bench_report_tabs ${CMAKE_CURRENT_LIST_DIR}/bench_report_tabs.cpp)
  target_link_libraries(fscope_bench_report_tabs PRIVATE fscope_ui fscope_bench_fixture)
endif()
