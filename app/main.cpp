#include "CommandLine.h"

int main(int argc, char** argv) { return twinfall::Main(argc, argv); }
