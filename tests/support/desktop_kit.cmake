# The desktop kit: what tests of a program on a desktop of their own use, for now a real X
# server. Qt only, without GoogleTest.
find_package(Qt6 6.4 REQUIRED COMPONENTS DBus Widgets)

add_library(vantor_test_desktop STATIC
    ${CMAKE_CURRENT_LIST_DIR}/x_server.cpp)
target_include_directories(vantor_test_desktop PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(vantor_test_desktop PUBLIC Qt6::DBus PRIVATE vantor_options)
set_target_properties(vantor_test_desktop PROPERTIES AUTOMOC ON)
