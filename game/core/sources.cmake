# The run: the application and player settings, the run controller, the level-text reader and the
# block builder, the level record reader and the text formatter.
target_sources(twinfall_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AppSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BlockBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RootObject.cpp
)
