// Helpers shared by the base-service tests: a scratch folder that is removed
// with everything in it, and a fixture that puts every real POSIX call back
// into the layer's table after each test, whatever stand-in it left there.
#pragma once

#include "host/base/syscalls.h"

#include <gtest/gtest.h>

#include <string>

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    const std::string& path() const { return root; }
    std::string at(const std::string& name) const { return root + "/" + name; }
    // Creates a file holding exactly the given bytes; returns its path.
    std::string file(const std::string& name, const std::string& bytes) const;
    std::string dir(const std::string& name) const;

private:
    std::string root;
};

class BaseTest : public ::testing::Test {
protected:
    void TearDown() override { hostResetSyscalls(); }
};

// True while fd names an open descriptor: the check that nothing leaked.
bool isOpenDescriptor(int fd);
