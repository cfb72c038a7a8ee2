# The icon must be well-formed XML, square, and must render to a visible picture at the sizes a
# desktop shows it, through librsvg as GNOME and most panels use it.
# Usage: cmake -DICON=<svg> -DWORK_DIR=<scratch dir> -P check_icon.cmake
find_program(XMLLINT xmllint REQUIRED)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(CONVERT convert REQUIRED)

execute_process(COMMAND ${XMLLINT} --noout ${ICON} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ICON} is not well-formed XML:\n${err}")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
foreach(size 48 256)
    # Only the width is given, so a non-square drawing shows up as the wrong height.
    set(png ${WORK_DIR}/icon-${size}.png)
    execute_process(COMMAND ${RSVG_CONVERT} --width ${size} --output ${png} ${ICON}
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "rsvg-convert cannot render ${ICON} at ${size} px:\n${err}")
    endif()
    # Mean of the extracted alpha channel: the share of the square that is covered.
    execute_process(COMMAND ${CONVERT} ${png} -alpha extract -format "%w %h %[fx:mean]" info:
                    RESULT_VARIABLE rc OUTPUT_VARIABLE info ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "cannot read the rendered ${png}:\n${err}")
    endif()
    separate_arguments(info)
    list(GET info 0 width)
    list(GET info 1 height)
    list(GET info 2 coverage)
    if(NOT width EQUAL size OR NOT height EQUAL size)
        message(FATAL_ERROR "rendered at width ${size} the icon is ${width} x ${height}")
    endif()
    # The tile fills most of the square; a render that is mostly transparent lost the drawing.
    if(coverage LESS 0.5)
        message(FATAL_ERROR "the ${size} px render is mostly transparent (mean alpha ${coverage})")
    endif()
endforeach()
