# The WebAssembly build (emcmake cmake): what emscripten lacks or does differently from the
# native toolchain, set up once before the layers are added.

# Faults leave the numeric work as C++ exceptions; em++ compiles them away unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The test programs run under node; emscripten 3.1.6 would pass node an option that node 20
# rejects, so the emulator is plain node unless the caller set one.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR OR CMAKE_CROSSCOMPILING_EMULATOR MATCHES "experimental-wasm")
    find_program(SANDSYNLIGHED_NODE NAMES node nodejs REQUIRED)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${SANDSYNLIGHED_NODE}" CACHE FILEPATH
        "Runs the WebAssembly test programs" FORCE)
endif()

# Boost.Math is header-only, but its folder sits among the host's C library headers, which
# must not reach em++: a folder holding only a link to the boost tree stands in for it.
find_path(SANDSYNLIGHED_BOOST_ROOT boost/version.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
if(SANDSYNLIGHED_BOOST_ROOT)
    set(boost_only "${CMAKE_BINARY_DIR}/boost-include")
    file(MAKE_DIRECTORY "${boost_only}")
    file(CREATE_LINK "${SANDSYNLIGHED_BOOST_ROOT}/boost" "${boost_only}/boost" SYMBOLIC)
    add_library(Boost::headers INTERFACE IMPORTED GLOBAL)
    target_include_directories(Boost::headers SYSTEM INTERFACE "${boost_only}")
endif()

# Boost.Math's default policy computes double results in long double, which is software quad
# precision here; Debian 13's clang 19 crashes while folding those calls in the test programs.
# Doubles throughout keep the oracle well within the tests' tolerances.
add_compile_definitions(BOOST_MATH_PROMOTE_DOUBLE_POLICY=false)

# GoogleTest built from Debian's sources with em++ (the host's libgtest is x86-64 code).
if(BUILD_TESTING)
    find_path(SANDSYNLIGHED_GTEST_SOURCE CMakeLists.txt PATHS /usr/src/googletest
              NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    add_subdirectory("${SANDSYNLIGHED_GTEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest"
                     EXCLUDE_FROM_ALL SYSTEM)
endif()
