/*
 * Passes the process's arguments to RunLumero and returns its result as the exit code.
 */
#include "startup/startup.h"

int main(int argc, char** argv)
{
    return RunLumero(argc, argv);
}
