/*
 * Passes the arguments and both output streams to CpuVectorsMain and returns its status.
 */
#include <iostream>

#include "tools/cpu-vectors/VectorSuite.h"

int main(int argc, char** argv)
{
    return CpuVectorsMain(argc, argv, std::cout, std::cerr);
}
