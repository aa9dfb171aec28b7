# The treemap over a large scanned tree: layout and first paint at 1600 x 900, a resize repaint,
# the layout's memory; or the window's picture of a real folder:
#   fscope_bench_treemap [files]
#   fscope_bench_treemap --tree <folder> --shot <picture.png>
if(TARGET fscope_ui)
  add_executable(fscope_bench_treemap ${CMAKE_CURRENT_LIST_DIR}/bench_treemap.cpp)
  target_link_libraries(fscope_bench_treemap PRIVATE fscope_ui fscope_bench_fixture)
endif()
if(TARGET fscope_bench_treemap)
  target_compile_definitions(fscope_bench_treemap PRIVATE
      FSCOPE_SHIPPED_FILTERS="${PROJECT_SOURCE_DIR}/common/filters.dat")
endif()
