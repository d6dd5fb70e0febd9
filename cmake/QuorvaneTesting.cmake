# Helpers for the test suites.

include(GoogleTest)

# Registers each GoogleTest case of a test program as its own ctest entry,
# named "<prefix>.<Suite>.<Case>". The cases are listed when ctest starts, not at
# build time, so a build never needs a display and a program left unbuilt (the
# sanitizer builds build only what they run) shows up as one "_NOT_BUILT" entry.
# NEEDS_DISPLAY runs the listing and every case under xvfb-run when it exists;
# PROPERTIES are given to every case.
function(quorvane_add_gtest_cases target prefix)
    cmake_parse_arguments(PARSE_ARGV 2 arg "NEEDS_DISPLAY" "" "PROPERTIES")
    if(arg_NEEDS_DISPLAY)
        find_program(XVFB_RUN_EXECUTABLE xvfb-run)
        if(XVFB_RUN_EXECUTABLE)
            # CMake lists and runs the cases through this launcher.
            set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR "${XVFB_RUN_EXECUTABLE};-a")
        else()
            message(WARNING "xvfb-run not found: ${target} will need a display")
        endif()
    endif()
    gtest_discover_tests(${target}
        TEST_PREFIX "${prefix}."
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120
        PROPERTIES ${arg_PROPERTIES})
endfunction()

# The one main of the GoogleTest programs that use the framework
# (tests/support/TestMain.cpp), with the display helper it calls. Compiled into
# each program, since programs link different builds of the framework.
find_package(GTest REQUIRED)
find_package(X11 REQUIRED)
function(quorvane_use_test_main target)
    target_sources(${target} PRIVATE
        ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp
        ${PROJECT_SOURCE_DIR}/tests/support/BareXServer.cpp)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    target_link_libraries(${target} PRIVATE GTest::gtest X11::X11)
endfunction()
