# The menu screens' tests (with the online glue's in online/ and the background's in scenes/), one
# program whose tests are named "menus.*".
add_executable(twinfall_menu_tests
  ${CMAKE_CURRENT_LIST_DIR}/InfoTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeyboardTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsUITest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShopTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StartGameUITest.cpp
)
target_link_libraries(twinfall_menu_tests PRIVATE twinfall_game twinfall_test_support GTest::gtest_main GTest::gmock)
target_include_directories(twinfall_menu_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
gtest_discover_tests(twinfall_menu_tests TEST_PREFIX "menus." DISCOVERY_TIMEOUT 60)

# The program opens on the main menu, and every menu screen runs on its own without an error line.
add_test(NAME menus.app_opens_on_the_main_menu COMMAND twinfall --headless --seconds 2)
set_tests_properties(menus.app_opens_on_the_main_menu PROPERTIES
  PASS_REGULAR_EXPRESSION "\"scene\":\"StartGameUI\",\"frames\":120,"
  FAIL_REGULAR_EXPRESSION "\\[error\\]")
foreach(screen SettingsUI Shop Info)
  add_test(NAME menus.${screen}_runs_headless COMMAND twinfall --headless --scene ${screen} --seconds 2)
  set_tests_properties(menus.${screen}_runs_headless PROPERTIES
    PASS_REGULAR_EXPRESSION "\"scene\":\"${screen}\",\"frames\":120,"
    FAIL_REGULAR_EXPRESSION "\\[error\\]")
endforeach()
