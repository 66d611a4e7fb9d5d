// A temporary folder of a test's own: made afresh under $TMPDIR (or /tmp)
// with a name that says whose it is, and removed with everything in it when
// it goes, links removed rather than followed. Its path is the folder's real
// name, so that it compares equal to the full names the program makes.
#pragma once

#include <string>

class TempFolder {
public:
    // prefix names the folder, as in /tmp/prefix-XXXXXX; throws when none can be made.
    explicit TempFolder(const char* prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return root; }
    // The full name of name inside the folder.
    std::string at(const std::string& name) const { return root + "/" + name; }
    // Writes a file holding exactly bytes, making the folders it lies in;
    // returns its full name. Throws when it cannot be written.
    std::string file(const std::string& name, const std::string& bytes) const;
    // Makes a folder (and those it lies in); returns its full name.
    std::string dir(const std::string& name) const;

private:
    std::string root;
};
