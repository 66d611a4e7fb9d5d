// Helpers shared by the base-service tests: a temporary folder for each
// test (support/tempfolder.h), and a fixture that puts every real POSIX call back
// into the layer's table after each test, whatever stand-in it left there.
#pragma once

#include "host/base/syscalls.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

class BaseTest : public ::testing::Test {
protected:
    void TearDown() override { hostResetSyscalls(); }
};

// True while fd names an open descriptor: the check that nothing leaked.
bool isOpenDescriptor(int fd);
