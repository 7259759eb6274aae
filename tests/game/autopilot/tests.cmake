add_executable(twinfall_autopilot_tests
  ${CMAKE_CURRENT_LIST_DIR}/AutopilotTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CatalogueRulesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ForecastTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PairMotionTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlannerTest.cpp
)
target_link_libraries(twinfall_autopilot_tests PRIVATE twinfall_game twinfall_test_support GTest::gtest_main)
target_include_directories(twinfall_autopilot_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
gtest_discover_tests(twinfall_autopilot_tests TEST_PREFIX "autopilot." DISCOVERY_TIMEOUT 60)

# Every built-in level, played alone at the start and the final speed: the program exits 1 when
# any of them cannot be passed.
add_test(NAME autopilot.check_levels COMMAND twinfall --check-levels)
set_tests_properties(autopilot.check_levels PROPERTIES TIMEOUT 120)

# Two minutes of unattended play: the summary line comes, and no life is lost on the way.
add_test(NAME autopilot.autoplay_two_minutes COMMAND twinfall --headless --autoplay --seconds 120 --seed 3)
set_tests_properties(autopilot.autoplay_two_minutes PROPERTIES
  PASS_REGULAR_EXPRESSION "\\{\"levels\":[1-9][0-9]*,\"score\":[0-9]+,\"lives_lost\":0,"
  TIMEOUT 60)
