#include <iostream>

#include "VectorSuite.h"

int main(int argc, char** argv)
{
    return CpuVectorsMain(argc, argv, std::cout, std::cerr);
}
