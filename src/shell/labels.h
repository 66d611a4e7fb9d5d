// Titles the command line gives the two files (-L TEXT or --label=TEXT,
// once for file A and once for file B), as version-control tools pass them
// for the temporary files they compare. A label stands for its file's name
// in the frame title and the view's title strip while the file compared is
// the one the command line named; files chosen later show their names.
#pragma once

// The labels of file A and file B; null where none was given.
extern const char* fileLabels[2];

// The results of a comparison of these paths arrive: the first results
// name the files the labels belong to.
void noteComparedFiles(const char* a, const char* b);
// What the title of file (0 for A, 1 for B) at path shows: its label while
// path is the labelled file, else path itself.
const char* fileTitle(int file, const char* path);
