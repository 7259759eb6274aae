# Benchmarks of the game: building the run's level list and spawning a level.
add_executable(twinfall_game_bench ${CMAKE_CURRENT_SOURCE_DIR}/GameBench.cpp)
target_link_libraries(twinfall_game_bench PRIVATE twinfall_game twinfall_test_support benchmark::benchmark)
