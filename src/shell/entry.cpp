// The program's entry: everything happens in runProgram.
#include "shell/main.h"

int main(int argc, char** argv)
{
    return runProgram(argc, argv);
}
