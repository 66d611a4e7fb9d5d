// The command line's options: --help and --version are answered and end the
// program, the first "--" is taken out so that names after it may start
// with '-', and everything else stays a name as before.
#include "apptest.h"

#include "shell/usage.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

struct OptionsCase {
    const char* name;
    std::vector<std::string> arguments; // after the program's name
    int answered;
    std::vector<std::string> names;     // what start-up goes on with
};

void PrintTo(const OptionsCase& c, std::ostream* out)
{
    *out << c.name;
}

class OptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(OptionsTest, OptionsAreTakenOutOrAnswered)
{
    const OptionsCase& c = GetParam();
    std::vector<std::string> storage = {"duv"};
    storage.insert(storage.end(), c.arguments.begin(), c.arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int argc = int(storage.size());

    testing::internal::CaptureStdout();
    const int answered = takeOptions(&argc, argv.data());
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(answered, c.answered);
    if (answered) {
        EXPECT_FALSE(out.empty());
        return;
    }
    EXPECT_EQ(out, "");
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i)
        names.push_back(argv[size_t(i)]);
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(argv[size_t(argc)], nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, OptionsTest,
    ::testing::Values(OptionsCase{"NoArguments", {}, 0, {}},
                      OptionsCase{"TwoNames", {"a.txt", "b.txt"}, 0, {"a.txt", "b.txt"}},
                      OptionsCase{"Help", {"--help"}, 1, {}},
                      OptionsCase{"VersionAfterAName", {"a.txt", "--version"}, 1, {}},
                      OptionsCase{"DashesBeforeNames", {"--", "-a.txt", "--help"}, 0, {"-a.txt", "--help"}},
                      OptionsCase{"DashesBetweenNames", {"a.txt", "--", "-b"}, 0, {"a.txt", "-b"}},
                      OptionsCase{"OnlyTheFirstDashesGo", {"--", "--", "b"}, 0, {"--", "b"}},
                      OptionsCase{"OtherDashedWordsAreNames", {"-x", "--other"}, 0, {"-x", "--other"}}),
    [](const ::testing::TestParamInfo<OptionsCase>& info) { return std::string(info.param.name); });

} // namespace
