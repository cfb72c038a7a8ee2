# The program started where no window can open: no display named, a display with no server
# behind it, a window system Qt does not know. Each time one line on stderr that says so, exit
# code 1, and none of Qt's advice to reinstall.
# Run as: cmake -DPROGRAM=<path> [-DEMULATOR=<runner;args>] -P no_display.cmake

# A display number nothing listens on: no socket, no lock file.
set(n 4242)
while(EXISTS "/tmp/.X11-unix/X${n}" OR EXISTS "/tmp/.X${n}-lock")
    math(EXPR n "${n} + 1")
endwhile()

set(unset --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
    --unset=XDG_SESSION_TYPE)
set(cases
    "none|"
    "dead X display|DISPLAY=:${n}"
    "unknown window system|QT_QPA_PLATFORM=nosuchplatform")
set(expected
    "no display \\(DISPLAY is not set\\)"
    "cannot open the display \":${n}\" \\(DISPLAY\\): no X server answers there"
    "the window system \"nosuchplatform\" \\(QT_QPA_PLATFORM\\) cannot be opened")

set(i 0)
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 name)
    list(LENGTH parts count)
    set(env)
    if(count GREATER 1)
        list(GET parts 1 env)
    endif()
    list(GET expected ${i} pattern)
    math(EXPR i "${i} + 1")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env ${unset} ${env} ${EMULATOR} ${PROGRAM}
        RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
    if(NOT code EQUAL 1)
        message(FATAL_ERROR "${name}: exit code ${code}, expected 1; stderr:\n${err}")
    endif()
    string(REGEX MATCHALL "\n" newlines "${err}")
    list(LENGTH newlines lines)
    if(NOT lines EQUAL 1 OR NOT err MATCHES "^sandsynlighed: ${pattern}")
        message(FATAL_ERROR "${name}: expected one line matching '${pattern}', got:\n${err}")
    endif()
    if(err MATCHES "Reinstall")
        message(FATAL_ERROR "${name}: Qt's advice got through:\n${err}")
    endif()
    message(STATUS "${name}: ${err}")
endforeach()
