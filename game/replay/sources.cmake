# Replays: the file format, recording a run and playing one back, the kept runs and watching them.
target_sources(twinfall_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ReplayFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RunArchive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RunReplay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../screens/ReplayControls.cpp
)
