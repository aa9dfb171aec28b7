add_executable(fscope_check_du ${CMAKE_CURRENT_LIST_DIR}/check_du.cpp)
target_link_libraries(fscope_check_du PRIVATE fscope_reports fscope_engine)
