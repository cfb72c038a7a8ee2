# The Debian package: in a configured build tree, `cpack -G DEB` makes
# sandsynlighed_<version>_<arch>.deb (scripts/package.sh configures, builds and packs it). Its
# library dependencies come from the binary itself (dpkg-shlibdeps, in dpkg-dev); the fonts the
# window asks for are named here because no library links them.
#
# Also installs, with every install, the two documents a copy of the program carries: the
# licence (MIT asks that its notice go with every copy) and the changelog.
include(GNUInstallDirs)

# Like the id, a placeholder under "example" until the project has an address of its own.
set(SANDSYNLIGHED_MAINTAINER "sandsynlighed developers <maintainer@sandsynlighed.example>"
    CACHE STRING "Maintainer of the Debian package: Name <address>")

set(packaging_dir ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${packaging_dir})

# /usr/share/doc/<package>/copyright in Debian's machine-readable format, its licence text taken
# from LICENSE: the lines after the copyright line, indented, with "." for a blank line.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE licence_lines)
set(licence_text "")
set(holder "")
foreach(line IN LISTS licence_lines)
    if(line MATCHES "^Copyright \\(c\\) (.+)$")
        set(holder ${CMAKE_MATCH_1})
    elseif(holder AND NOT licence_started AND line STREQUAL "")
        set(licence_started TRUE)
    elseif(licence_started)
        if(line STREQUAL "")
            string(APPEND licence_text " .\n")
        else()
            string(APPEND licence_text " ${line}\n")
        endif()
    endif()
endforeach()
if(NOT holder OR licence_text STREQUAL "")
    message(FATAL_ERROR "LICENSE: no \"Copyright (c) ...\" line followed by the licence text")
endif()
file(WRITE ${packaging_dir}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: ${PROJECT_NAME}\n"
     "\n"
     "Files: *\n"
     "Copyright: ${holder}\n"
     "License: MIT\n"
     "\n"
     "License: MIT\n"
     "${licence_text}")

# The package is native (this project is its own upstream), so its changelog is changelog.gz, in
# Debian's changelog format.
execute_process(COMMAND date -u -R -d "${SANDSYNLIGHED_RELEASE_DATE} 00:00:00"
                OUTPUT_VARIABLE release_date OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
file(WRITE ${packaging_dir}/changelog
     "${PROJECT_NAME} (${PROJECT_VERSION}) unstable; urgency=medium\n"
     "\n"
     "  * First release.\n"
     "\n"
     " -- ${SANDSYNLIGHED_MAINTAINER}  ${release_date}\n")
execute_process(COMMAND gzip -9nf ${packaging_dir}/changelog COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${packaging_dir}/copyright ${packaging_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "tail probabilities of six common distributions (Danish interface)")
# The long description as Debian shows it: lines of at most 79 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Beregning af sandsynlighed is a small desktop calculator for the normal,
Student t, chi-square, F, binomial and Poisson distributions: pick one, enter
its parameters and a threshold, and it shows the probabilities below, at or
around, and above the threshold with five decimals, with a drawing of the
density or the probability bars. Its user interface is in Danish.")
set(CPACK_PACKAGE_CONTACT ${SANDSYNLIGHED_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SANDSYNLIGHED_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${SANDSYNLIGHED_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window asks for MS Sans Serif and gets Liberation Sans in its place (fonts-liberation2 on
# Debian 12, where fonts-liberation is still version 1; Debian 13 folds it into fonts-liberation),
# DejaVu Sans where a glyph is missing.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation (>= 1:2) | fonts-liberation2, fonts-dejavu-core")
# Qt's own texts (a line edit's menu, the standard buttons) in the user's language; without it
# they are in English and the program works the same.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
