# Manual pages, written in scdoc and turned into gzipped roff (Debian's policy for man pages).
find_program(VANTOR_SCDOC scdoc REQUIRED)
find_program(VANTOR_GZIP gzip REQUIRED)

set(VANTOR_MAN_PAGES)
set(VANTOR_MAN_ROFF)
foreach(page vantor.1 vantorctl.1 tarn-api.1)
    set(VERSION ${PROJECT_VERSION})
    set(source ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.scd)
    configure_file(man/${page}.scd ${source} @ONLY)
    set(roff ${CMAKE_CURRENT_BINARY_DIR}/man/${page})
    add_custom_command(
        OUTPUT ${roff} ${roff}.gz
        # The release date in the page footer, not the day of the build.
        COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${VANTOR_RELEASE_EPOCH}
                sh -c "\"$0\" < \"$1\" > \"$2\"" ${VANTOR_SCDOC} ${source} ${roff}
        COMMAND sh -c "\"$0\" -9n < \"$1\" > \"$1.gz\"" ${VANTOR_GZIP} ${roff}
        DEPENDS ${source}
        COMMENT "Writing the manual page ${page}"
        VERBATIM)
    list(APPEND VANTOR_MAN_ROFF ${roff})
    list(APPEND VANTOR_MAN_PAGES ${roff}.gz)
endforeach()
add_custom_target(vantor_man_pages ALL DEPENDS ${VANTOR_MAN_PAGES})
