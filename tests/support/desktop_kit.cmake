# The desktop kit: a session of the test's own (folders, a private session bus, Xvfb, a headless
# weston) and clients of what a desktop talks to a program over (the tray watcher, tray items,
# their dbusmenu menus, AT-SPI). Qt only, without GoogleTest, so that the benchmarks use it too.
find_package(Qt6 6.4 REQUIRED COMPONENTS DBus Widgets)

add_library(vantor_test_desktop STATIC
    ${CMAKE_CURRENT_LIST_DIR}/session_folders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/session_bus.cpp
    ${CMAKE_CURRENT_LIST_DIR}/x_server.cpp
    ${CMAKE_CURRENT_LIST_DIR}/weston_server.cpp
    ${CMAKE_CURRENT_LIST_DIR}/running_program.cpp
    ${CMAKE_CURRENT_LIST_DIR}/process_end.cpp
    ${CMAKE_CURRENT_LIST_DIR}/status_notifier_watcher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/status_notifier_item_client.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dbus_menu_client.cpp
    ${CMAKE_CURRENT_LIST_DIR}/accessibility_client.cpp)
target_include_directories(vantor_test_desktop PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(vantor_test_desktop PUBLIC Qt6::DBus PRIVATE vantor_options)
set_target_properties(vantor_test_desktop PROPERTIES AUTOMOC ON)

# The bare tray program of bench/, which the kit's own test drives as well.
add_executable(bare_tray ${PROJECT_SOURCE_DIR}/bench/bare_tray.cpp)
target_link_libraries(bare_tray PRIVATE Qt6::Widgets vantor_options)
