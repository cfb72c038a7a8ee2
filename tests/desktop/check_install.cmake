# Installs the build tree into a scratch root the way a package build does (DESTDIR with prefix
# /usr) and checks that the program, its menu entry, icon and AppStream metadata land where
# desktops look for them and name one another consistently.
# Usage: cmake -DBUILD_DIR=<build tree> -DROOT=<scratch root> -DAPP_ID=<id>
#              -DBINDIR=<bin dir> -DDATADIR=<data dir> -P check_install.cmake
find_program(APPSTREAMCLI appstreamcli REQUIRED)
set(prefix /usr)

file(REMOVE_RECURSE ${ROOT})
set(ENV{DESTDIR} ${ROOT})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed:\n${out}${err}")
endif()

function(installed_path var dir)
    if(IS_ABSOLUTE ${dir})
        set(${var} ${ROOT}${dir} PARENT_SCOPE)
    else()
        set(${var} ${ROOT}${prefix}/${dir} PARENT_SCOPE)
    endif()
endfunction()
installed_path(bin ${BINDIR})
installed_path(data ${DATADIR})

set(program ${bin}/sandsynlighed)
set(entry ${data}/applications/${APP_ID}.desktop)
set(icon ${data}/icons/hicolor/scalable/apps/${APP_ID}.svg)
set(metainfo ${data}/metainfo/${APP_ID}.metainfo.xml)
foreach(file ${program} ${entry} ${icon} ${metainfo})
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()
execute_process(COMMAND test -x ${program} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "not executable: ${program}")
endif()

# The menu entry must start the installed program and show the installed icon.
file(STRINGS ${entry} exec REGEX "^Exec=")
file(STRINGS ${entry} icon_name REGEX "^Icon=")
if(NOT exec STREQUAL "Exec=sandsynlighed")
    message(FATAL_ERROR "${entry} does not run the installed program: ${exec}")
endif()
if(NOT icon_name STREQUAL "Icon=${APP_ID}")
    message(FATAL_ERROR "${entry} does not name the installed icon ${APP_ID}: ${icon_name}")
endif()

# validate-tree also checks that the metadata's launchable names an installed menu entry.
execute_process(COMMAND ${APPSTREAMCLI} validate-tree --no-net ${ROOT}${prefix}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate-tree rejects the installed tree:\n${out}${err}")
endif()
