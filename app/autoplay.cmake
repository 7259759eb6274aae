# The autopilot runs of the command line.
target_sources(twinfall_app PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Autoplay.cpp)
