# The autopilot: the pair's motion model, the forecast of the field, the planner, the field watcher and
# the pointer script, the component
# that plays the game scene with them, the single-level check and the long unattended run.
target_sources(twinfall_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AutoplayRun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Autopilot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FieldForecast.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FieldWatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelCatalogue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PairMotion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Planner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PointerScript.cpp
)
