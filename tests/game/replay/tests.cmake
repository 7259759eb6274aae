add_executable(twinfall_replay_tests
  ${CMAKE_CURRENT_LIST_DIR}/ReplayTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WatchTest.cpp
)
target_link_libraries(twinfall_replay_tests PRIVATE twinfall_game twinfall_test_support GTest::gtest_main GTest::gmock)
target_include_directories(twinfall_replay_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
gtest_discover_tests(twinfall_replay_tests TEST_PREFIX "replay." DISCOVERY_TIMEOUT 60)
