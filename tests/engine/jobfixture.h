// What the engine tests share: a temporary folder for fixture files, path
// buffers for both files, a reset event, the options at their defaults, and
// helpers that run one job on two texts and read the composite back.
#pragma once

#include "engine/options.h"
#include "engine/worker.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The options the tests hand to their jobs; the defaults at each test's
// start, also as the requested options of a worker's first job.
extern JobOptions testOptions;

// Joins lines, each followed by LF.
std::string joinLines(const std::vector<std::string>& lines);

class JobTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes bytes to name in the temporary folder; returns the full path.
    std::string writeFile(const std::string& name, const std::string& bytes);
    // Points pathA and pathB at the given paths.
    void setPaths(const std::string& a, const std::string& b);
    // Writes both texts as files a.txt and b.txt and runs a RELOAD job under
    // testOptions.
    JobResult compare(const std::string& textA, const std::string& textB);
    // The composite list from nextLine[0] to its end.
    std::vector<int32_t> composite() const;

    TempFolder scratch{"duv-engine"};
    const std::string folder = scratch.path();

private:
    std::vector<char> bufferA;
    std::vector<char> bufferB;
};
