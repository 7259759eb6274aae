# Replays: the file format, recording a run and playing one back.
target_sources(twinfall_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ReplayFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RunReplay.cpp
)
