# The run controller, the level texts and the level list, the level record reader and the spawner.
target_sources(twinfall_game_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GameControllerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelListTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelReaderTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpawnerTest.cpp
)
