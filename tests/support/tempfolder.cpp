// The temporary folder of tempfolder.h.
#include "support/tempfolder.h"

#include <ftw.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

// Makes a uniquely named folder for a test and removes it with its contents when the object goes.
// file and dir create entries below root, along with missing parent folders, and return their
// path; a failure to create or write throws.
TempFolder::TempFolder(const char* prefix)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder " + pattern);
    // mkdtemp has put the final name into pattern; canonical then resolves links, such as a linked
    // TMPDIR, so root is the real path.
    root = std::filesystem::canonical(pattern).string();
}

TempFolder::~TempFolder()
{
    // Depth first, not following links; a folder a test left without
    // permissions is opened again first.
    chmod(root.c_str(), 0700);
    nftw(root.c_str(), [](const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }, 16,
         FTW_DEPTH | FTW_PHYS);
}

std::string TempFolder::file(const std::string& name, const std::string& bytes) const
{
    const std::filesystem::path path = at(name);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Buffered bytes may be written only at close, so the check for failure comes after it.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
    return path.string();
}

std::string TempFolder::dir(const std::string& name) const
{
    const std::string path = at(name);
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error)
        throw std::runtime_error("cannot make the folder " + path + ": " + error.message());
    return path;
}
