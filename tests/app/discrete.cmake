# The binomial and Poisson bars' test, included from tests/app/CMakeLists.txt. It links the
# app library unit1 where that exists and otherwise builds app/discrete.cpp itself.
find_package(Boost 1.74 REQUIRED) # header-only Boost.Math: the reference distributions

add_executable(discrete_test ${CMAKE_CURRENT_LIST_DIR}/discrete_test.cpp)
if(TARGET unit1)
    target_link_libraries(discrete_test PRIVATE unit1)
else()
    target_sources(discrete_test PRIVATE ${PROJECT_SOURCE_DIR}/app/discrete.cpp)
    target_include_directories(discrete_test PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(discrete_test PRIVATE pcunit)
endif()
target_link_libraries(discrete_test PRIVATE Boost::headers test_main_qt)
sandsynlighed_add_test(discrete_test)
