add_executable(twinfall_player_tests
  ${CMAKE_CURRENT_LIST_DIR}/PlayerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SwipeTest.cpp
)
target_link_libraries(twinfall_player_tests PRIVATE twinfall_game twinfall_test_support GTest::gtest_main GTest::gmock)
target_include_directories(twinfall_player_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
gtest_discover_tests(twinfall_player_tests TEST_PREFIX "player." DISCOVERY_TIMEOUT 60)
