// What the command line may hold besides the two names: --help and
// --version, answered on standard output before any window opens, "--",
// after which every argument is a name, even one that starts with '-', the
// labels of the two files (-L TEXT, --label TEXT, --label=TEXT), and the
// toolkit's own options, which it takes out itself. Any other argument
// starting with '-' (a lone "-" is a name) is an unknown option.
#pragma once

// Exit status after an unknown option.
constexpr int unknownOptionStatus = 2;

// Answers --help or --version when one comes before any "--" and returns 1;
// returns 0 otherwise. Needs no display.
int answerOptions(int argc, char** argv);
// The index of the first "--", or argc when there is none: the toolkit is
// given only what comes before it.
int firstDashes(int argc, char** argv);
// Once the toolkit has taken its options out of argv[0..toolkitArgc), moves
// the arguments from the first "--" (at dashes) on down behind what it left,
// and returns the new count.
int joinAfterToolkit(int toolkitArgc, int dashes, int argc, char** argv);
// Answers as answerOptions (1); or tells of the first unknown option (or a
// label without its text, or a third label) on standard error ("duv:
// unknown option 'X'" and the usage lines) and returns unknownOptionStatus;
// or takes the labels into fileLabels, removes them and the first "--" from
// argv (shortening *argc) and returns 0 for start-up to go on with the names.
int takeOptions(int* argc, char** argv);
