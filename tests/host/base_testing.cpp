// The scratch folder and the descriptor check of base_testing.h.
#include "base_testing.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

ScratchDir::ScratchDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/duv-base-XXXXXX";
    char* made = mkdtemp(pattern.data());
    if (!made)
        ADD_FAILURE() << "cannot make a scratch folder";
    else
        root = made;
}

ScratchDir::~ScratchDir() {
    if (root.empty())
        return;
    // Depth first, not following links, so a link to a folder removes the link.
    chmod(root.c_str(), 0700);
    nftw(root.c_str(),
         [](const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); },
         16, FTW_DEPTH | FTW_PHYS);
}

std::string ScratchDir::file(const std::string& name, const std::string& bytes) const {
    std::string path = at(name);
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        ADD_FAILURE() << "cannot create " << path;
        return path;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    return path;
}

std::string ScratchDir::dir(const std::string& name) const {
    std::string path = at(name);
    if (mkdir(path.c_str(), 0755) != 0)
        ADD_FAILURE() << "cannot create " << path;
    return path;
}

bool isOpenDescriptor(int fd) {
    return fcntl(fd, F_GETFD) != -1;
}
