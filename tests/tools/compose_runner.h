// Test support for duv-compose: a runner that starts the real binary in a
// test's temporary folder as a subprocess and collects its exit status,
// standard output and standard error.
#pragma once

#include "support/tempfolder.h"

#include <cstddef>
#include <string>
#include <vector>

// What the subprocess gets as its standard output.
enum class StdoutKind { Captured, Closed, DevFull, BrokenPipe };

struct ComposeRun {
    int status;      // exit status; 128 + signal number when killed
    std::string out; // standard output, byte for byte
    std::string err; // standard error
};

// Runs duv-compose with args in the folder workDir, with XDG_CONFIG_HOME
// pointing into it so no real profile can be touched; a limit other than 0
// caps the child's address space at that many bytes, as `ulimit -v` does.
ComposeRun runCompose(const std::vector<std::string>& args, const std::string& workDir,
                      StdoutKind stdoutKind = StdoutKind::Captured, size_t addressSpaceLimit = 0);

// The lines joined, each followed by an LF.
std::string linesOf(const std::vector<std::string>& lines);
