// The two paths from the command line or a name the user gives: copied into
// a path buffer whole and made full names, or the reason they cannot be
// used shown and the current directory offered instead.
#pragma once

// Results of resolvePath, combined bitwise by start-up.
constexpr int PATH_OK = 0;
constexpr int PATH_ASK = 1;
constexpr int PATH_ABORT = 2;
// Both names are folders: their comparison is the folder list.
constexpr int PATH_FOLDERS = 4;

// Fills pathA and pathB from the command line: PATH_OK when both name
// usable files, PATH_FOLDERS when both name folders, PATH_ASK (bitwise with
// PATH_ABORT) when the user must choose.
int pathsFromCommandLine(int argc, char** argv);
// Copies an argument (a name given by the user) into a path buffer whole and
// resolves it; PATH_ASK when it does not fit or cannot be used.
int takeArgument(const char* argument, char* path);
// Whether a path ends in '/', as a resolved directory does.
int endsWithSlash(const char* path);
// Makes the path (a buffer of maxPathLength bytes) a full name in place.
int resolvePath(char* path);
// Writes the current directory, ending in '/', into the path buffer.
int currentDirectoryPath(char* path);
