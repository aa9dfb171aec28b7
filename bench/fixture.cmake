# The fixture-tree generators (FixtureTree: a generated tree; LikeTree: a real tree's shape
# copied) and the child-process timing shared by every benchmark, and a program to build a tree
# by hand:
#   fscope_make_fixture <root> <file count> [seed]
#   fscope_make_fixture --like DIR --entries N <root>
add_library(fscope_bench_fixture STATIC ${CMAKE_CURRENT_LIST_DIR}/FixtureTree.cpp
            ${CMAKE_CURRENT_LIST_DIR}/LikeTree.cpp ${CMAKE_CURRENT_LIST_DIR}/ChildMeasure.cpp)
target_include_directories(fscope_bench_fixture PUBLIC ${CMAKE_CURRENT_LIST_DIR})
# Every child a benchmark times is started by the launcher; every benchmark may run the probe.
add_executable(fscope_bench_launch ${CMAKE_CURRENT_LIST_DIR}/launch.cpp)
target_compile_definitions(
  fscope_bench_fixture PUBLIC FSCOPE_BENCH_LAUNCH="$<TARGET_FILE:fscope_bench_launch>"
                              FSCOPE_BENCH_PROBE="$<TARGET_FILE:fscope_bench_probe>")
add_dependencies(fscope_bench_fixture fscope_bench_launch)
add_executable(fscope_make_fixture ${CMAKE_CURRENT_LIST_DIR}/make_fixture.cpp)
target_link_libraries(fscope_make_fixture PRIVATE fscope_bench_fixture)
# One scan, load or reference walk in a fresh process, its time, heap and resident memory.
add_executable(fscope_bench_probe ${CMAKE_CURRENT_LIST_DIR}/probe.cpp)
target_link_libraries(fscope_bench_probe PRIVATE fscope_engine fscope_bench_fixture
                                                 fscope_bench_limit)
