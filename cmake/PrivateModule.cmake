# vantor_private_module(<target> NAME <name> SOURCES <file>... LIBS <library>...)
# A module that a program loads with QLibrary only when a command needs what it links (Qt D-Bus,
# Qt Network): lib<name>.so in lib/vantor/modules, beside the program's folder in the build tree
# as in the install tree (platform/private_module finds it there). A folder below lib/vantor: a
# private module needs no ldconfig, which CPack adds for shared objects directly below
# /usr/lib/<folder>.
function(vantor_private_module target)
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_library(${target} MODULE ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS})
    set_target_properties(${target} PROPERTIES
        OUTPUT_NAME ${ARG_NAME}
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib/vantor/modules
        CXX_VISIBILITY_PRESET hidden)
    install(TARGETS ${target} LIBRARY DESTINATION lib/vantor/modules)
endfunction()
