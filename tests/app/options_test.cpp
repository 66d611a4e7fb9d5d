// The command line's options: --help and --version are answered and end the
// program, an unknown option is told on standard error with the usage lines
// and ends it with status 2, the labels of the two files are taken, the
// first "--" is taken out so that names after it may start with '-', and
// the rest are names.
#include "apptest.h"

#include "shell/labels.h"
#include "shell/usage.h"
#include "support/printing.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

using support::PrintTo;

struct OptionsCase {
    const char* name;
    std::vector<std::string> arguments; // after the program's name
    int answered;
    std::vector<std::string> names;     // what start-up goes on with, or the problem told
    std::vector<std::string> labels = {}; // of file A, then file B
};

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
    fileLabels[0] = fileLabels[1] = nullptr;

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int answered = takeOptions(&argc, argv.data());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(answered, c.answered);
    if (answered == unknownOptionStatus) {
        EXPECT_EQ(out, "");
        EXPECT_EQ(err, "duv: " + c.names.front() + "\n"
                       "Usage: duv [-L LABEL_A [-L LABEL_B]] [FILE_A [FILE_B]]\n"
                       "       duv [-L LABEL_A [-L LABEL_B]] -- FILE_A FILE_B\n"
                       "       duv FOLDER_A FOLDER_B\n");
        return;
    }
    EXPECT_EQ(err, "");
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
    std::vector<std::string> labels;
    for (const char* label : fileLabels)
        if (label != nullptr)
            labels.push_back(label);
    EXPECT_EQ(labels, c.labels);
    fileLabels[0] = fileLabels[1] = nullptr;
}

// names: what start-up goes on with, or the option told as unknown.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, OptionsTest,
    ::testing::Values(OptionsCase{"NoArguments", {}, 0, {}},
                      OptionsCase{"TwoNames", {"a.txt", "b.txt"}, 0, {"a.txt", "b.txt"}},
                      OptionsCase{"Help", {"--help"}, 1, {}},
                      OptionsCase{"VersionAfterAName", {"a.txt", "--version"}, 1, {}},
                      OptionsCase{"HelpAfterDashesIsAName", {"--", "--help", "b"}, 0, {"--help", "b"}},
                      OptionsCase{"DashesBeforeNames", {"--", "-a.txt", "--help"}, 0, {"-a.txt", "--help"}},
                      OptionsCase{"DashesBetweenNames", {"a.txt", "--", "-b"}, 0, {"a.txt", "-b"}},
                      OptionsCase{"OnlyTheFirstDashesGo", {"--", "--", "b"}, 0, {"--", "b"}},
                      OptionsCase{"LoneDashIsAName", {"-", "b"}, 0, {"-", "b"}},
                      // Standard input can be read for one file only.
                      OptionsCase{"BothNamesStandardInput", {"-", "--", "-"}, 2,
                                  {"standard input ('-') can be only one of the two files"}},
                      OptionsCase{"UnknownLongOption", {"--bogus", "a", "b"}, 2, {"unknown option '--bogus'"}},
                      OptionsCase{"UnknownShortOptionAfterNames", {"a", "b", "-x"}, 2, {"unknown option '-x'"}},
                      OptionsCase{"QtOptionNotTakenByQt", {"-style", "x", "a"}, 2, {"unknown option '-style'"}},
                      OptionsCase{"LabelsOfBothFiles", {"-L", "a (old)", "-L", "b (new)", "a", "b"}, 0, {"a", "b"},
                                  {"a (old)", "b (new)"}},
                      OptionsCase{"LabelsInEveryForm", {"a", "--label=x", "--label", "-y", "b"}, 0, {"a", "b"},
                                  {"x", "-y"}},
                      OptionsCase{"OneLabel", {"-L", "old", "a", "b"}, 0, {"a", "b"}, {"old"}},
                      OptionsCase{"LabelBeforeDashes", {"-L", "x", "--", "-L", "b"}, 0, {"-L", "b"}, {"x"}},
                      OptionsCase{"LabelWithoutText", {"a", "b", "-L"}, 2, {"-L needs a text"}},
                      OptionsCase{"ThirdLabel", {"-L", "1", "-L", "2", "-L", "3", "a"}, 2,
                                  {"more than two labels: '3'"}}),
    [](const ::testing::TestParamInfo<OptionsCase>& info) { return std::string(info.param.name); });

// The toolkit is given what comes before the first "--" and takes its own
// options out of it; the names after "--" then follow what it left.
TEST(ToolkitArguments, NamesAfterDashesFollowWhatTheToolkitLeft)
{
    std::vector<std::string> storage = {"duv", "-style", "fusion", "a.txt", "--", "-b.txt"};
    std::vector<char*> argv;
    for (std::string& argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int argc = int(storage.size());
    const int dashes = firstDashes(argc, argv.data());
    ASSERT_EQ(dashes, 4);
    // As Qt leaves it: its option and value gone, the rest moved down.
    argv[1] = argv[3];
    const int joined = joinAfterToolkit(2, dashes, argc, argv.data());
    int count = joined;
    ASSERT_EQ(takeOptions(&count, argv.data()), 0);
    std::vector<std::string> names;
    for (int i = 1; i < count; ++i)
        names.push_back(argv[size_t(i)]);
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "-b.txt"}));
    EXPECT_EQ(argv[size_t(count)], nullptr);
}

} // namespace
