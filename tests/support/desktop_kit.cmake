# The desktop kit: a session of the test's own (folders, a private session bus, Xvfb) and the
# programs that run in it. Qt only, without GoogleTest.
find_package(Qt6 6.4 REQUIRED COMPONENTS DBus Widgets)

add_library(vantor_test_desktop STATIC
    ${CMAKE_CURRENT_LIST_DIR}/session_folders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/session_bus.cpp
    ${CMAKE_CURRENT_LIST_DIR}/x_server.cpp
    ${CMAKE_CURRENT_LIST_DIR}/running_program.cpp)
target_include_directories(vantor_test_desktop PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(vantor_test_desktop PUBLIC Qt6::DBus PRIVATE vantor_options)
set_target_properties(vantor_test_desktop PROPERTIES AUTOMOC ON)
