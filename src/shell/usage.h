// What the command line may hold besides the two names: --help and
// --version, answered on standard output before any window opens, and "--",
// after which every argument is a name, even one that starts with '-'.
#pragma once

// Answers --help or --version and returns 1, or removes the first "--" from
// argv (shortening *argc) and returns 0 for start-up to go on with the
// names. Other arguments, whatever they start with, are names as before.
int takeOptions(int* argc, char** argv);
