/*
 * Program entry: RunLumero's result is the exit code.
 */
#include "startup/linux/startup.h"

int main(int argc, char** argv) { return RunLumero(argc, argv); }
