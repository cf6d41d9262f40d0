# vantorctl's bash completion, written from the parser's command table by a small build tool.
add_executable(vantorctl_completion completion/vantorctl_completion.cpp)
target_link_libraries(vantorctl_completion PRIVATE vantor_cli vantor_options)
# A build tool, kept out of bin/ where the programs are.
set_target_properties(vantorctl_completion PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/completion)

set(VANTOR_BASH_COMPLETION ${CMAKE_CURRENT_BINARY_DIR}/completion/vantorctl)
add_custom_command(
    OUTPUT ${VANTOR_BASH_COMPLETION}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/completion
    COMMAND vantorctl_completion ${CMAKE_CURRENT_SOURCE_DIR}/completion/vantorctl.bash.in
            ${VANTOR_BASH_COMPLETION}
    DEPENDS vantorctl_completion ${CMAKE_CURRENT_SOURCE_DIR}/completion/vantorctl.bash.in
    COMMENT "Writing vantorctl's bash completion"
    VERBATIM)
add_custom_target(vantor_bash_completion ALL DEPENDS ${VANTOR_BASH_COMPLETION})
