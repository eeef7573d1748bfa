/*
 * Hands the command line to RunLumiscriptorium and returns its exit status.
 */
#include "shell/LumProgram.h"

int main(int argc, char** argv)
{
    return RunLumiscriptorium(argc, argv);
}
