# Replays: the file format, recording a run and playing one back, and the kept runs.
target_sources(twinfall_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ReplayFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RunArchive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RunReplay.cpp
)
