#include "CommandLine.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Set before any thread starts. One heap for every thread: the game's few helper threads
    // (sound synthesis, texture painting, the store) make their buffers and hand them to the main
    // thread, and a heap of their own would keep the freed space of each. Blocks from 128 KiB up
    // (pixels, sound) come straight from the system and go back to it when freed; without a fixed
    // threshold the C library raises it to the largest block freed so far and keeps those in the heap.
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    return twinfall::Main(argc, argv);
}
