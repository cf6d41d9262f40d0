# Checks of what installing lays out, run by the real validators and the real shell.
find_program(VANTOR_DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
find_program(VANTOR_APPSTREAMCLI appstreamcli REQUIRED)
set(tests ${PROJECT_SOURCE_DIR}/tests/packaging)

add_test(NAME packaging.desktop_entry_and_metainfo
         COMMAND sh ${tests}/check_desktop_files.sh ${desktop_entry} ${metainfo})

add_test(NAME packaging.man_pages
         COMMAND sh ${tests}/check_man_pages.sh $<TARGET_FILE:vantorctl_completion>
                 ${CMAKE_CURRENT_BINARY_DIR}/man)

add_test(NAME packaging.bash_completion
         COMMAND bash ${tests}/bash_completion_test.sh ${VANTOR_BASH_COMPLETION}
                 $<TARGET_FILE_DIR:vantorctl>)

add_test(NAME packaging.install_tree
         COMMAND sh ${tests}/check_install_tree.sh ${CMAKE_BINARY_DIR} ${VANTOR_APPLICATION_ID}
                 $<TARGET_EXISTS:vantor>)
