// Runs the real duv-compose as a child process. Output goes to files in the
// temporary folder rather than pipes, so a large output can never block the
// child while the parent waits for it.
#include "compose_runner.h"

#include "compose_paths.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file that cannot be opened gives an empty string rather than an error.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

ComposeRun runCompose(const std::vector<std::string>& args, const std::string& workDir, StdoutKind stdoutKind,
                      size_t addressSpaceLimit)
{
    std::string outPath = workDir + "/.compose-stdout";
    std::string errPath = workDir + "/.compose-stderr";
    std::string config = workDir + "/.config";
    // The pointers refer to the strings in args without copying them; execv needs the null entry
    // to find the end of the list.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(composeBinary));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    // The read end is closed before the child starts, so its first write
    // meets a pipe without reader.
    int brokenPipe[2] = {-1, -1};
    if (stdoutKind == StdoutKind::BrokenPipe) {
        if (pipe(brokenPipe) != 0)
            throw std::runtime_error("pipe failed");
        close(brokenPipe[0]);
    }

    pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        // Opened before the chdir below, so a relative workDir names the same file here as in the
        // parent.
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, STDERR_FILENO);
        switch (stdoutKind) {
        case StdoutKind::Captured:
            dup2(open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
            break;
        case StdoutKind::Closed:
            close(STDOUT_FILENO);
            break;
        case StdoutKind::DevFull:
            dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO);
            break;
        case StdoutKind::BrokenPipe:
            dup2(brokenPipe[1], STDOUT_FILENO);
            break;
        }
        // _exit, unlike exit, does not run handlers or flush stdio buffers inherited from the
        // parent. A failed setup or execv thus shows up as status 127.
        if (chdir(workDir.c_str()) != 0 || setenv("XDG_CONFIG_HOME", config.c_str(), 1) != 0)
            _exit(127);
        // Soft and hard limit are equal and survive execv. Setting them last leaves the steps
        // above unrestricted.
        const rlimit limit{addressSpaceLimit, addressSpaceLimit};
        if (addressSpaceLimit != 0 && setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(127);
        execv(composeBinary, argv.data());
        _exit(127);
    }
    if (brokenPipe[1] >= 0)
        close(brokenPipe[1]);
    int status = 0;
    // A signal may interrupt the wait. Without the retry, status would stay 0, which reads as
    // success, and the output could be read too early.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ComposeRun run;
    // A child killed by SIGKILL, signal 9, gives 128 + 9 = 137.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = stdoutKind == StdoutKind::Captured ? readAll(outPath) : std::string();
    run.err = readAll(errPath);
    // Only Captured creates this file; for the other kinds remove finds nothing and returns false
    // without throwing.
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return run;
}

// {"a", "b"} gives "a\nb\n", and an empty list gives an empty string.
std::string linesOf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}
