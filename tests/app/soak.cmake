# The soak test: a long run of calculations in one window. Included from
# tests/app/CMakeLists.txt, after the window fixture is defined.
add_executable(soak_test ${CMAKE_CURRENT_LIST_DIR}/soak_test.cpp)
target_link_libraries(soak_test PRIVATE window_fixture)
sandsynlighed_add_test(soak_test)
