// duv-compose --changes: the annotated listing with, for each changed line,
// the number of the line it is paired with and its changed characters as
// column ranges; every other field as --annotate writes it.
#include "compose_runner.h"
#include "support/longline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ChangesCase {
    const char* name;
    std::vector<std::string> options;
    std::string a;
    std::string b;
    std::string fieldsA; // PAIRED and CHANGED of the A line
    std::string fieldsB;
};

using support::longLine;

// Each case: begin, the A line, the B line, end.
TEST(ComposeChanges, EachPairedLineTellsItsPartnerAndChangedColumns)
{
    const std::string sentence = " fox jumps over the lazy dog";
    const ChangesCase cases[] = {
        {"one word", {}, "the quick" + sentence, "the slow" + sentence, "2 5-9", "2 5-8"},
        {"several words", {}, "alpha beta gamma delta epsilon", "alpha BETA gamma DELTA epsilon", "2 7-10,18-22",
         "2 7-10,18-22"},
        // Swapped words are both changed, in both lines; the blank between
        // them is ignored.
        {"reordered words", {}, "one two three four five six", "two one three four five six", "2 1-3,5-7",
         "2 1-3,5-7"},
        // Columns count characters: a UTF-8 sequence is one, wide or not.
        {"UTF-8 and wide characters", {}, "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e text",
         "cafe \xe6\x97\xa5\xe6\x9c\xac\xe4\xba\xba text", "2 4-4,8-8", "2 4-4,8-8"},
        {"a TAB is one column", {"--ignore-all-blanks=off"}, "a\tb = c;", "a b = c;", "2 2-2", "2 2-2"},
        {"blanks ignored are never changed", {}, "x = 1 + y;", "x=1+z ;", "2 9-9", "2 5-5"},
        {"case ignored", {"--case-sensitive=off"}, "Print(Value);", "print(values);", "2 -", "2 12-12"},
        {"an empty line", {}, "", "some text here", "0 -", "0 -"},
        {"a rewritten line", {}, "the quick brown fox", "lorem ipsum dolor sit amet", "0 -", "0 -"},
        {"a line of 20,000 characters", {}, longLine("apple"), longLine("pear"), "2 22-26", "2 22-25"},
    };
    for (const ChangesCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder{"duv-compose"};
        folder.file("a.txt", linesOf({"begin", c.a, "end"}));
        folder.file("b.txt", linesOf({"begin", c.b, "end"}));
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--changes", "a.txt", "b.txt"});
        const ComposeRun run = runCompose(args, folder.path());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, linesOf({"A 1 0 7 1 0 -\tbegin", "A 2 4 5 0 " + c.fieldsA + "\t" + c.a,
                                    "B 2 4 6 0 " + c.fieldsB + "\t" + c.b, "A 3 0 7 3 0 -\tend"}));
    }
}

// Moved lines keep their partners and are never paired as changed lines;
// --annotate alone writes nothing of the pairing.
TEST(ComposeChanges, MovedLinesAreNotPairedAndAnnotateStaysAsItWas)
{
    TempFolder folder{"duv-compose"};
    folder.file("a.txt", linesOf({"one", "two", "value = 1;", "moved", "three"}));
    folder.file("b.txt", linesOf({"one", "moved", "two", "value = 2;", "three"}));
    const ComposeRun changes = runCompose({"--changes", "a.txt", "b.txt"}, folder.path());
    EXPECT_EQ(changes.status, 0);
    EXPECT_EQ(changes.out, linesOf({"A 1 0 7 1 0 -\tone", "B 2 2 6 4 0 -\tmoved", "A 2 1 7 3 0 -\ttwo",
                                    "A 3 4 5 0 4 9-9\tvalue = 1;", "B 4 4 6 0 3 9-9\tvalue = 2;",
                                    "A 4 2 5 2 0 -\tmoved", "A 5 0 7 5 0 -\tthree"}));
    const ComposeRun annotate = runCompose({"--annotate", "a.txt", "b.txt"}, folder.path());
    EXPECT_EQ(annotate.out, linesOf({"A 1 0 7 1\tone", "B 2 2 6 4\tmoved", "A 2 1 7 3\ttwo", "A 3 4 5 0\tvalue = 1;",
                                     "B 4 4 6 0\tvalue = 2;", "A 4 2 5 2\tmoved", "A 5 0 7 5\tthree"}));
}

} // namespace
