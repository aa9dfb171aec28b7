# The reference walker (listing + statx of every entry on N threads, nothing or a small record
# stored): the machine's limit for a scan, warm and cold. The scan and archive benchmarks run it
# beside our own figures.
#   fscope_bench_limit_walk [file count = 1000000] [runs = 3] [threads = 1,2,4,8,16] [cold = 2,8]
add_library(fscope_bench_limit STATIC ${CMAKE_CURRENT_LIST_DIR}/LimitWalk.cpp)
target_include_directories(fscope_bench_limit PUBLIC ${CMAKE_CURRENT_LIST_DIR})
# Only the shared listing definitions: the reference walker uses none of our walk.
target_include_directories(fscope_bench_limit PRIVATE ${PROJECT_SOURCE_DIR})
find_package(Threads REQUIRED)
target_link_libraries(fscope_bench_limit PUBLIC Threads::Threads)
add_executable(fscope_bench_limit_walk ${CMAKE_CURRENT_LIST_DIR}/bench_limit_walk.cpp)
target_link_libraries(fscope_bench_limit_walk PRIVATE fscope_bench_limit fscope_bench_fixture)
