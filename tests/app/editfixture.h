// The fixture of the editing and saving tests: the main window with the
// results of a real comparison of two small files, the composite read back
// in list order, and the user's mouse and keys through the layer.
#pragma once

#include "apptest.h"

#include "engine/linetable.h"
#include "shell/handles.h"

#include <string>
#include <vector>

class EditTest : public MainWindowTest {
protected:
    void TearDown() override;

    // Compares the two texts as the worker would and hands the results over.
    void compare(const std::string& textA, const std::string& textB);

public:
    // What the tables of cases call too.
    static void command(USHORT id);

    // The composite's lines in list order, and their texts.
    static std::vector<int32_t> compositeLines();
    static std::string lineBytes(int32_t line);
    static std::vector<std::string> compositeTexts();
    // Which composite lines are marked, as '*' or '.' in list order.
    static std::string markPattern();

    // The user's mouse in the client window: y of a text row's middle.
    static LONG rowY(int32_t row);
    static void press(int32_t row);
    static void moveTo(LONG y);
    static void release();

    static std::string readFile(const std::string& path);
};
