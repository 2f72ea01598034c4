#pragma once

// The program's entry: refuses to start beside a running saver, picks the role
// from the first argument, creates the role's one window and runs the message
// loop until it closes. Returns the process's exit code.
int RunLumero(int argc, char** argv);
