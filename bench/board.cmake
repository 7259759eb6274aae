# The online board's load test: re-simulation throughput of the verifier processes and the
# board's read latency at a given rate, on loopback only (bench/BoardLoad.cpp).
add_executable(twinfall_board_load ${CMAKE_CURRENT_LIST_DIR}/BoardLoad.cpp)
target_link_libraries(twinfall_board_load PRIVATE twinfall_board)
target_compile_definitions(twinfall_board_load PRIVATE TWINFALL_BOARD_PROGRAM="$<TARGET_FILE:twinfall-board>")
add_dependencies(twinfall_board_load twinfall-board)
set_target_properties(twinfall_board_load PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
