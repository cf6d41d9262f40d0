# The package's documents in share/doc/vantor: the copyright notes and the changelog.
configure_file(debian/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.gz
    COMMAND sh -c "\"$0\" -9n < \"$1\" > \"$1.gz\"" ${VANTOR_GZIP} ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog
    COMMENT "Compressing the changelog"
    VERBATIM)
add_custom_target(vantor_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.gz)
set(VANTOR_PACKAGE_DOCUMENTS ${CMAKE_CURRENT_SOURCE_DIR}/debian/copyright
                             ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.gz)
