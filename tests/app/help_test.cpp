// Help through the layer's help manager with the program's help table and
// the help library the build makes: every window of help table 1 and every
// menu item of its subtable reaches an existing panel of the library, the
// Help buttons of the dialogs and message boxes, the help keys, the index
// and its search, back and forward, inform links that reach HM_INFORM and
// the Default colours dialog, and libraries that are missing or damaged.
#include "apptest.h"

#include "commands/commands.h"
#include "commands/handover.h"
#include "dialogs/colours.h"
#include "dialogs/fonts.h"
#include "dialogs/help.h"
#include "dialogs/opendlg.h"
#include "dialogs/tabdlg.h"
#include "engine/loading.h"
#include "host/window/testing/hosttest.h"
#include "resources/resources.h"
#include "shell/handles.h"
#include "shell/problem.h"
#include "shell/settings.h"
#include "viewer/layout.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <set>

namespace {

// Every panel the library must hold.
const std::set<ULONG> libraryPanels = {401, 402, 403, 404, 405, 406, 407, 408,
                                       409, 410, 411, 502, 503, 504, 505, 507};

// Returns a snapshot of the help window's state. It does not follow later changes, so the tests
// call it again after each step they want to check.
HostTestHelp helpShown()
{
    HostTestHelp help;
    hostTestHelp(helpInstance, &help);
    return help;
}

// The help window shows the panel, found in the library.
void expectPanel(ULONG panel, const std::string& what)
{
    // One snapshot serves all the checks below, so they speak of the same moment. They are
    // EXPECTs, so one wrong field does not hide the others, and the text in what tells which case
    // of a loop failed.
    const HostTestHelp help = helpShown();
    EXPECT_TRUE(help.shown) << what;
    // The page kind is checked apart from the panel number, because the index and help for help
    // are pages too and report panel 0.
    EXPECT_EQ(help.page, HOSTTEST_HELP_PANEL) << what;
    EXPECT_EQ(help.panel, panel) << what;
    EXPECT_TRUE(help.found) << what;
    EXPECT_EQ(help.title, "DUV Help Window") << what;
}

// Adds a help instance to the main window of the base fixture. The instance is created anew for
// each test and stored in the global helpInstance, which the program's own code and the helpers
// above both work on.
class HelpTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The base comes first, because the association below needs the frame window it creates.
        MainWindowTest::SetUp();
        helpInstance = createHelpInstance();
        // A fatal check, since without an instance the tests would only fail later with less
        // telling messages.
        ASSERT_NE(helpInstance, NULLHANDLE);
        ASSERT_TRUE(WinAssociateHelpInstance(helpInstance, frameWindow));
        // Both paths end up as the test's folder with a trailing slash and no file name.
        std::strcpy(pathA, (folder + "/").c_str());
        std::strcpy(pathB, pathA);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the instance goes while the frame it is associated with still
        // exists. The handle is then cleared, because it is a global and the test without a help
        // instance at the end asserts that it is NULLHANDLE.
        WinDestroyHelpInstance(helpInstance);
        helpInstance = NULLHANDLE;
        MainWindowTest::TearDown();
    }

    // A help instance of the program's table over another library.
    HWND instanceWithLibrary(const std::string& path)
    {
        // Zeroed first, so the fields not set here are 0 or null. The table and window title stay
        // the same for each library, so only the library differs between cases. The caller must
        // destroy the instance returned.
        HELPINIT init = {};
        init.cb = sizeof init;
        init.idHelpTable = HELP_TABLE_MAIN;
        init.pszHelpWindowTitle = "DUV Help Window";
        init.pszHelpLibraryName = path.c_str();
        return WinCreateHelpInstance(anchorBlock, &init);
    }
};

TEST_F(HelpTest, TheBuiltLibraryIsTheOneFoundBesideTheProgram)
{
    // The test program sits beside the library in the build folder.
    std::ifstream built(DUV_HELP_LIBRARY);
    // Fatal, because a header read from a file that did not open would say nothing; the message
    // shows the path that was tried.
    ASSERT_TRUE(built.good()) << DUV_HELP_LIBRARY;
    std::string header;
    std::getline(built, header);
    // The small libraries written by later tests start with this same line, so a change of the
    // format's header has to be made there as well.
    EXPECT_EQ(header, "DUV help library 1");
    // HM_RESOURCEID says that the first parameter is a panel number and not a pointer to a panel
    // name.
    WinSendMsg(helpInstance, HM_DISPLAY_HELP, MPFROMSHORT(401), MPFROMSHORT(HM_RESOURCEID));
    expectPanel(401, "panel 401");
}

TEST_F(HelpTest, TheHelpButtonOfEachDialogShowsItsPanel)
{
    const struct {
        ULONG dialog;
        PFNWP procedure;
        ULONG panel;
        bool associated;
    } cases[] = {
        {DLG_OPEN, OPENDLGPROC, 402, true},
        {DLG_FONTS, FONTSDLGPROC, 504, true},
        {DLG_COLOURS, SETCOLOURSPROC, 503, true},
        {DLG_TAB, TABDLGPROC, 505, false},
    };
    for (const auto& c : cases) {
        // The script is handed over before WinDlgBox, because that call runs the dialog modally
        // and returns only once it has ended. The lambda may hold c by reference for the same
        // reason: it runs within this pass of the loop.
        scriptDialogs({[&](HWND dialog) {
            WinSendDlgItemMsg(dialog, DID_HELP_BUTTON, BM_CLICK, 0, 0);
            // Lets queued messages run before the help state is read.
            pumpEvents();
            expectPanel(c.panel, "dialog " + std::to_string(c.dialog));
            // Over a modal dialog the help window must take input itself.
            EXPECT_TRUE(helpShown().modal);
            // Closed from within the script, so the next dialog starts without a help window and
            // its panel cannot be mistaken for this one.
            hostTestHelpClose(helpInstance);
            EXPECT_FALSE(helpShown().shown);
        }});
        WinDlgBox(HWND_DESKTOP, frameWindow, c.procedure, 0, c.dialog, nullptr);
    }
}

TEST_F(HelpTest, F1InTheDefaultColoursDialogShowsItsPanel)
{
    // Here the help is asked for by key and not by button, and showDefaultColours opens the dialog
    // itself, so the script must be in place before that call.
    scriptDialogs({[&](HWND dialog) {
        hostTestKey(0, VK_F1, 0, 0);
        pumpEvents();
        expectPanel(502, "Default colours");
        hostTestHelpClose(helpInstance);
    }});
    showDefaultColours();
}

TEST_F(HelpTest, TheMessageBoxesShowTheirPanels)
{
    // The problem box has no Help button; F1 asks for its help.
    scriptBoxes({[] {
        // The key is sent without naming a window, as the script is given no handle for the box.
        hostTestKey(0, VK_F1, 0, 0);
        pumpEvents();
        expectPanel(403, "problem box");
        hostTestHelpClose(helpInstance);
        hostTestClickModalButton("OK");
    }});
    showProblem("a problem");

    // Makes the refresh below ask before it overwrites the composite. It stays set for the close
    // further down, which asks about saving, and is cleared only at the end.
    compositeEdited = 1;
    scriptBoxes({[] {
        EXPECT_TRUE(hostTestClickModalButton("Help"));
        pumpEvents();
        expectPanel(507, "overwrite question");
        hostTestHelpClose(helpInstance);
        // No declines the overwrite, so the refresh does not go on to replace the composite.
        hostTestClickModalButton("No");
    }});
    WinSendMsg(clientWindow, WM_COMMAND, MPFROMSHORT(IDM_REFRESH), MPFROM2SHORT(CMDSRC_MENU, FALSE));

    resultsAvailable = 1; // the question is asked only over results
    scriptBoxes({[] {
        EXPECT_TRUE(hostTestClickModalButton("Help"));
        pumpEvents();
        expectPanel(409, "save question");
        hostTestHelpClose(helpInstance);
        // Cancel answers the save question by giving up the close, which is why no quit may have
        // been posted at the end of the test.
        hostTestClickModalButton("Cancel");
    }});
    WinSendMsg(clientWindow, WM_CLOSE, 0, 0);
    // Both flags are globals of the program, so they are put back before the fixture closes the
    // window.
    resultsAvailable = 0;
    compositeEdited = 0;
    EXPECT_FALSE(quitPosted());
}

TEST_F(HelpTest, TheFileDialogsHelpShowsTheSavingPanel)
{
    // The layer's call, and the Help button of the real save-as dialog.
    hostTestWindowHelp(frameWindow, HELP_FILE_DIALOG);
    expectPanel(409, "layer call");
    hostTestHelpClose(helpInstance);
    FILEDLG request = {};
    request.cbSize = sizeof request;
    request.fl = FDS_CENTER | FDS_HELPBUTTON | FDS_SAVEAS_DIALOG;
    request.pszTitle = "Save composite";
    // szFullFile goes both ways: it holds the suggested name on entry and the chosen path on
    // return.
    std::strcpy(request.szFullFile, "Composite");
    scriptBoxes({[] {
        EXPECT_TRUE(hostTestClickModalButton("Help"));
        pumpEvents();
        expectPanel(409, "save-as dialog");
        hostTestHelpClose(helpInstance);
        EXPECT_TRUE(hostTestClickModalButton("Cancel"));
    }});
    // A cancelled file dialog still counts as a successful call. The return value is zero only
    // when the dialog could not be run, and the user's answer is in lReturn.
    ASSERT_NE(WinFileDlg(HWND_DESKTOP, frameWindow, &request), HWND(0));
    EXPECT_EQ(request.lReturn, LONG(DID_CANCEL));
}

TEST_F(HelpTest, HelpKeysOfTheMainWindow)
{
    // F1 and F2 both lead to panel 401 and F9 to the keys panel. The last two rows expect panel 0,
    // because the index and help for help are not panels of the library.
    const struct {
        USHORT vk;
        ULONG modifiers;
        ULONG page;
        ULONG panel;
    } cases[] = {
        {VK_F1, 0, HOSTTEST_HELP_PANEL, 401},
        {VK_F2, 0, HOSTTEST_HELP_PANEL, 401},
        {VK_F9, 0, HOSTTEST_HELP_PANEL, 406},
        {VK_F11, 0, HOSTTEST_HELP_INDEX, 0},
        {VK_F10, HOSTTEST_SHIFT, HOSTTEST_HELP_FOR_HELP, 0},
    };
    for (const auto& c : cases) {
        // Without this, the window left by the previous key would satisfy the shown check even if
        // this key did nothing.
        hostTestHelpClose(helpInstance);
        hostTestKey(clientWindow, c.vk, 0, c.modifiers);
        pumpEvents();
        const HostTestHelp help = helpShown();
        EXPECT_TRUE(help.shown) << c.vk;
        // The opposite of the dialogs' case: over the main window the help leaves the program
        // usable.
        EXPECT_FALSE(help.modal) << c.vk;
        EXPECT_EQ(help.page, c.page) << c.vk;
        EXPECT_EQ(help.panel, c.panel) << c.vk;
        EXPECT_TRUE(help.found) << c.vk;
    }
    // The help manager sends this message to learn which panel describes the keys, so the client's
    // answer is also checked directly.
    EXPECT_EQ(WinSendMsg(clientWindow, HM_QUERY_KEYS_HELP, 0, 0), PANEL_KEYS_HELP);
}

// A key as the help panels write it: Alt+O, Ctrl+Ins, Shift+F7, F3.
std::string keyName(const AccelResource& key)
{
    // The prefixes are added in the fixed order Ctrl, Shift, Alt, and the panel must write them in
    // that order to be matched. Shift with VK_F7 gives "Shift+" and then 7, from VK_F7 - VK_F1 +
    // 1.
    std::string name;
    if (key.fs & AF_CONTROL)
        name += "Ctrl+";
    if (key.fs & AF_SHIFT)
        name += "Shift+";
    if (key.fs & AF_ALT)
        name += "Alt+";
    // Without AF_VIRTUALKEY the entry holds a character. It is upper-cased, so entries for 'c' and
    // 'C' with the same modifiers give one name.
    if (!(key.fs & AF_VIRTUALKEY))
        return name + char(std::toupper(key.key));
    if (key.key == VK_INSERT)
        return name + "Ins";
    if (key.key == VK_DELETE)
        return name + "Del";
    if (key.key >= VK_F1 && key.key <= VK_F12)
        return name + "F" + std::to_string(key.key - VK_F1 + 1);
    // A virtual key with no name above gets a text that the panel will not contain, so adding such
    // a key to the table fails the test until it is named here.
    return name + "<virtual key " + std::to_string(key.key) + ">";
}

// Whether text holds the key's name as a word of its own: F1 is not F11,
// Alt+D is not Alt+Del.
bool namesKey(const std::string& text, const std::string& key)
{
    // A rejected match does not end the search. In "F11 or F1" the key F1 is first found at 0,
    // where another digit follows, and then at 7, where the text ends, so the result is true.
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        // Anything but a letter or digit may stand before a word, a plus included, so F7 is also
        // found within Shift+F7. The casts keep bytes above 127 from reaching isalnum as negative
        // values, for which it is undefined.
        const bool startsWord = at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1])) ||
                                text[at - 1] == '+';
        const size_t end = at + key.size();
        if (startsWord && (end == text.size() || !std::isalnum(static_cast<unsigned char>(text[end]))))
            return true;
    }
    return false;
}

// Every key of the main window's accelerator table is named in the keys
// panel that F9 shows, so a key added to the table without its help line
// fails here.
TEST_F(HelpTest, TheKeysPanelNamesEveryKeyOfTheAcceleratorTable)
{
    hostTestKey(clientWindow, VK_F9, 0, 0);
    pumpEvents();
    const HostTestHelp help = helpShown();
    // Fatal, because the names are searched for in this panel's text and another panel would
    // report nearly the whole table as missing.
    ASSERT_EQ(help.panel, 406u);
    ASSERT_GT(programResources.accelTableCount, 0u);
    const AccelTableResource& table = programResources.accelTables[0];
    // An empty table would let the loop pass without checking anything.
    ASSERT_GT(table.count, 0u);
    for (ULONG i = 0; i < table.count; ++i)
        EXPECT_TRUE(namesKey(help.text, keyName(table.entries[i])))
            << keyName(table.entries[i]) << " (command " << table.entries[i].cmd << ") is not in the keys panel";
}

// What the help says of how files are read, which are listed and what is
// kept between runs, found by the words a user would search for.
TEST_F(HelpTest, TheIndexFindsHowFilesAreReadListedAndKept)
{
    const struct {
        const char* words;
        ULONG panel;
        const char* says;
    } cases[] = {
        {"UTF-8", 401, "Windows-1252"},
        {"hidden", 402, "names start with a dot, are not"},
        {"size", 404, "size and place"},
    };
    // The index has to be on show before the searches, which narrow its list of links.
    WinSendMsg(frameWindow, WM_SYSCOMMAND, MPFROMSHORT(SC_HELPINDEX), MPFROM2SHORT(CMDSRC_MENU, TRUE));
    pumpEvents();
    for (const auto& c : cases) {
        hostTestHelpSearch(helpInstance, c.words);
        const std::string link = "panel:" + std::to_string(c.panel);
        // Copied once, because begin and end must belong to the same vector; two calls of
        // helpShown would give iterators into different snapshots.
        const std::vector<std::string> found = helpShown().links;
        ASSERT_NE(std::find(found.begin(), found.end(), link), found.end()) << c.words;
        ASSERT_TRUE(hostTestHelpLink(helpInstance, link.c_str()));
        EXPECT_NE(helpShown().text.find(c.says), std::string::npos) << c.words;
        // Back to the list of results, so the next search starts from the index and not from a
        // panel.
        hostTestHelpStep(helpInstance, -1);
    }
}

TEST_F(HelpTest, EveryMenuItemShowsItsPanel)
{
    // Grouped by panel, since several items share one. The submenus themselves, such as IDM_FILE
    // and IDM_EDIT, have help as well and are listed with their items.
    const struct {
        ULONG panel;
        std::vector<USHORT> items;
    } cases[] = {
        {402, {IDM_OPEN}},
        {404, {IDM_FILE, IDM_REFRESH, IDM_EXIT}},
        {409, {IDM_SAVE}},
        {410, {IDM_EDIT, IDM_CUT, IDM_COPY, IDM_PASTE, IDM_DELETE, IDM_MARK_ALL, IDM_UNMARK_ALL}},
        {407, {IDM_VIEW, IDM_FILE_A, IDM_FILE_B, IDM_COMPOSITE, IDM_NEXT_DIFFERENCE, IDM_PREVIOUS_DIFFERENCE,
               IDM_GO_TO_PARTNER, IDM_FOLDER_LIST}},
        {408, {IDM_OPTIONS, IDM_LEADING_BLANKS, IDM_TRAILING_BLANKS, IDM_ALL_BLANKS, IDM_CASE_SENSITIVE,
               IDM_INTERLEAVE, IDM_LINE_NUMBERS, IDM_FULL_STRENGTH, IDM_SHOW_IDENTICAL}},
        {503, {IDM_COLOURS}},
        {504, {IDM_FONT}},
        {505, {IDM_TAB}},
        {405, {IDM_HELP, IDM_HELP_FOR_HELP, SC_HELPEXTENDED, SC_HELPKEYS, SC_HELPINDEX, IDM_ABOUT}},
    };
    const HWND menu = WinWindowFromID(frameWindow, FID_MENU);
    int count = 0;
    for (const auto& c : cases) {
        for (USHORT item : c.items) {
            hostTestHelpClose(helpInstance);
            ASSERT_TRUE(hostTestMenuItemHelp(menu, item)) << item;
            pumpEvents();
            expectPanel(c.panel, "menu item " + std::to_string(item));
            ++count;
        }
    }
    // The sum of the rows, 1 + 3 + 1 + 7 + 8 + 9 + 1 + 1 + 1 + 6. An item added to the table needs
    // this number raised.
    EXPECT_EQ(count, 38);
    // Help on a menu item runs no command.
    EXPECT_EQ(dialogsShown(), 0);
}

TEST_F(HelpTest, TheIndexListsEveryPanelAndSearchNarrowsIt)
{
    WinSendMsg(frameWindow, WM_SYSCOMMAND, MPFROMSHORT(SC_HELPINDEX), MPFROM2SHORT(CMDSRC_MENU, TRUE));
    pumpEvents();
    HostTestHelp help = helpShown();
    ASSERT_EQ(help.page, HOSTTEST_HELP_INDEX);
    std::set<ULONG> listed;
    for (const std::string& link : help.links) {
        // rfind from position 0 tests only the start of the string. The prefix has six characters,
        // so substr(6) of "panel:505" leaves "505" for stoul.
        ASSERT_EQ(link.rfind("panel:", 0), 0u) << link;
        listed.insert(ULONG(std::stoul(link.substr(6))));
    }
    // Comparing sets catches both a panel missing from the index and one that libraryPanels does
    // not know; the order of the list does not matter.
    EXPECT_EQ(listed, libraryPanels);

    // The words are given in mixed case and the panels' text is lower-cased below, so the match
    // expected here ignores case.
    hostTestHelpSearch(helpInstance, "TAB width");
    help = helpShown();
    EXPECT_EQ(help.page, HOSTTEST_HELP_INDEX);
    const std::vector<std::string> found = help.links;
    EXPECT_FALSE(found.empty());
    // The search has to leave out at least one of the 16 panels, or it would not have narrowed
    // anything.
    EXPECT_LT(found.size(), libraryPanels.size());
    EXPECT_NE(std::find(found.begin(), found.end(), "panel:505"), found.end());
    for (const std::string& link : found) {
        ASSERT_TRUE(hostTestHelpLink(helpInstance, link.c_str()));
        std::string text = helpShown().text;
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        EXPECT_NE(text.find("tab"), std::string::npos) << link;
        EXPECT_NE(text.find("width"), std::string::npos) << link;
        // Returns to the results, since a link can be followed only from a page that holds it.
        hostTestHelpStep(helpInstance, -1);
    }
    hostTestHelpSearch(helpInstance, "xylophone");
    EXPECT_TRUE(helpShown().links.empty());
}

TEST_F(HelpTest, BackAndForwardWalkThePanelsSeen)
{
    WinSendMsg(helpInstance, HM_DISPLAY_HELP, MPFROMSHORT(401), MPFROMSHORT(HM_RESOURCEID));
    // The first page shown has nothing before it, so the step back is refused.
    EXPECT_FALSE(hostTestHelpStep(helpInstance, -1));
    ASSERT_TRUE(hostTestHelpLink(helpInstance, "panel:404"));
    ASSERT_TRUE(hostTestHelpLink(helpInstance, "panel:402"));
    EXPECT_FALSE(hostTestHelpLink(helpInstance, "panel:505")); // not a link of 402
    // A refused link leaves the page as it was, and the steps below show that it left no entry in
    // the history either: going back from 402 leads straight to 404.
    EXPECT_EQ(helpShown().panel, 402u);
    EXPECT_TRUE(hostTestHelpStep(helpInstance, -1));
    EXPECT_EQ(helpShown().panel, 404u);
    EXPECT_TRUE(hostTestHelpStep(helpInstance, -1));
    EXPECT_EQ(helpShown().panel, 401u);
    EXPECT_TRUE(hostTestHelpStep(helpInstance, 1));
    EXPECT_EQ(helpShown().panel, 404u);
    // A new page drops the ones ahead.
    ASSERT_TRUE(hostTestHelpLink(helpInstance, "panel:409"));
    // The history is now 401, 404, 409. Panel 402, which was ahead of 404, is gone, so there is
    // nothing to go forward to.
    EXPECT_FALSE(hostTestHelpStep(helpInstance, 1));
    EXPECT_TRUE(hostTestHelpStep(helpInstance, -1));
    EXPECT_EQ(helpShown().panel, 404u);
}

TEST_F(HelpTest, EveryLinkOfEveryPanelLeadsToAPanel)
{
    int informLinks = 0;
    for (ULONG panel : libraryPanels) {
        WinSendMsg(helpInstance, HM_DISPLAY_HELP, MPFROMSHORT(USHORT(panel)), MPFROMSHORT(HM_RESOURCEID));
        // No link markup is left over as text.
        EXPECT_EQ(helpShown().text.find_first_of("{|}"), std::string::npos) << panel;
        // The loop keeps this one snapshot alive, so it goes on through the links of the panel it
        // started with although the page changes inside the body.
        for (const std::string& link : helpShown().links) {
            // An inform link opens a dialog instead of a page, so it is only counted here; the
            // tests that follow it have a script ready for the dialog.
            if (link == "inform:") {
                ++informLinks;
                continue;
            }
            ASSERT_TRUE(hostTestHelpLink(helpInstance, link.c_str()));
            EXPECT_TRUE(helpShown().found) << panel << " " << link;
            hostTestHelpStep(helpInstance, -1);
        }
    }
    // Guards the branch above: if inform links were no longer recognised, the loop alone would not
    // show it.
    EXPECT_GT(informLinks, 0);
}

// Where the inform link was followed from, the Default colours dialog shows.
void expectDefaultColoursFromInform()
{
    // Set up before the link is followed, so that the dialog it opens finds its script. "Blue" as
    // the first current colour is what tells the Default colours dialog here.
    scriptDialogs({[](HWND defaults) {
        EXPECT_EQ(itemText(defaults, DID_FIRST_CURRENT), "Blue");
        WinSendDlgItemMsg(defaults, DID_SET, BM_CLICK, 0, 0);
    }});
    // A failed ASSERT in a helper leaves only the helper, so the calling test still goes on to its
    // own checks.
    ASSERT_TRUE(hostTestHelpLink(helpInstance, "inform:"));
    pumpEvents();
}

TEST_F(HelpTest, InformLinksOpenTheDefaultColoursFromTheMainWindow)
{
    // F2 brings up panel 401, whose inform link the helper then follows.
    hostTestKey(clientWindow, VK_F2, 0, 0);
    pumpEvents();
    expectDefaultColoursFromInform();
    EXPECT_EQ(dialogsShown(), 1);
}

TEST_F(HelpTest, InformLinksOpenTheDefaultColoursFromTheDialogs)
{
    const struct {
        ULONG dialog;
        PFNWP procedure;
    } cases[] = {
        {DLG_OPEN, OPENDLGPROC},
        {DLG_FONTS, FONTSDLGPROC},
        {DLG_COLOURS, SETCOLOURSPROC},
    };
    for (const auto& c : cases) {
        // dialogsShown counts on through the whole test, so each pass compares with its own
        // starting value. The two expected are the dialog opened here and the Default colours
        // dialog opened from its help.
        const int before = dialogsShown();
        scriptDialogs({[&](HWND dialog) {
            WinSendDlgItemMsg(dialog, DID_HELP_BUTTON, BM_CLICK, 0, 0);
            pumpEvents();
            // This sets a second dialog script from inside the running one, for a dialog that
            // opens while the first is still up.
            expectDefaultColoursFromInform();
            hostTestHelpClose(helpInstance);
        }});
        WinDlgBox(HWND_DESKTOP, frameWindow, c.procedure, 0, c.dialog, nullptr);
        EXPECT_EQ(dialogsShown(), before + 2) << c.dialog;
    }
}

TEST_F(HelpTest, APanelWithoutInformLinkHasNone)
{
    WinSendMsg(helpInstance, HM_DISPLAY_HELP, MPFROMSHORT(507), MPFROMSHORT(HM_RESOURCEID));
    // Refused because the page shown holds no such link, so no dialog may open and no script is
    // needed.
    EXPECT_FALSE(hostTestHelpLink(helpInstance, "inform:"));
    EXPECT_EQ(dialogsShown(), 0);
}

TEST_F(HelpTest, AMissingOrDamagedLibraryShowsThatThePanelCannotBeFound)
{
    // A bad library is refused whole: other.hlp and stray.hlp both contain a panel 401, yet it
    // must not be found. The binary case passes a length, because a string made from the plain
    // literal would stop at the zero byte.
    const struct {
        const char* name;
        std::string content; // none: the file is not there
        // Tells the missing file from the empty one, as both have no content.
        bool exists;
    } cases[] = {
        {"missing.hlp", "", false},
        {"empty.hlp", "", true},
        {"other.hlp", "not a help library\n:panel 401 Title\ntext\n", true},
        {"badpanel.hlp", "DUV help library 1\n:panel 401x Title\ntext\n", true},
        {"stray.hlp", "DUV help library 1\ntext before any panel\n:panel 401 Title\n", true},
        {"binary.hlp", std::string("DUV help library 1\n:panel \0\xff\xfe 9", 30), true},
    };
    for (const auto& c : cases) {
        const std::string path = folder + "/" + c.name;
        if (c.exists)
            writeFile(c.name, c.content);
        const HWND instance = instanceWithLibrary(path);
        // Creating the instance has to succeed even with a bad library; the trouble shows only
        // when a panel is asked for.
        ASSERT_NE(instance, NULLHANDLE);
        WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(401), MPFROMSHORT(HM_RESOURCEID));
        HostTestHelp help;
        ASSERT_TRUE(hostTestHelp(instance, &help)) << c.name;
        EXPECT_TRUE(help.shown) << c.name;
        // The number asked for is kept although the panel was not found.
        EXPECT_EQ(help.panel, 401u) << c.name;
        EXPECT_FALSE(help.found) << c.name;
        EXPECT_NE(help.text.find("cannot be found"), std::string::npos) << c.name;
        // Extended help takes another way to a panel and must also get through with such a
        // library; nothing about its result is checked.
        WinSendMsg(instance, HM_EXT_HELP, 0, 0);
        WinDestroyHelpInstance(instance);
    }
}

TEST_F(HelpTest, APanelMissingFromAGoodLibraryIsReportedAlone)
{
    // The markup {402|Open} becomes the link "panel:402" under the word Open, while the library
    // holds only panel 401.
    const std::string path = writeFile("small.hlp", "DUV help library 1\n:panel 401 Main\nSee {402|Open}.\n");
    const HWND instance = instanceWithLibrary(path);
    WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(401), MPFROMSHORT(HM_RESOURCEID));
    HostTestHelp help;
    hostTestHelp(instance, &help);
    EXPECT_TRUE(help.found);
    // Following the link succeeds because it is on the page, even though its target is not in the
    // library; that shows only in found and the text afterwards.
    ASSERT_TRUE(hostTestHelpLink(instance, "panel:402"));
    hostTestHelp(instance, &help);
    EXPECT_EQ(help.panel, 402u);
    EXPECT_FALSE(help.found);
    // The message includes the number, so it tells which panel is missing.
    EXPECT_NE(help.text.find("402 cannot be found"), std::string::npos);
    WinDestroyHelpInstance(instance);
}

TEST_F(HelpTest, HelpForHelpFromTheMenuCommand)
{
    WinSendMsg(clientWindow, WM_COMMAND, MPFROMSHORT(IDM_HELP_FOR_HELP), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    // WinSendMsg returns only after the command has been handled, so the state can be read without
    // pumping events.
    const HostTestHelp help = helpShown();
    EXPECT_TRUE(help.shown);
    EXPECT_EQ(help.page, HOSTTEST_HELP_FOR_HELP);
}

// Uses the base fixture on purpose: HelpTest would create an instance in its SetUp.
TEST_F(MainWindowTest, WithoutAHelpInstanceHelpShowsNothingAndNothingBreaks)
{
    ASSERT_EQ(helpInstance, NULLHANDLE);
    hostTestKey(clientWindow, VK_F2, 0, 0);
    WinSendMsg(clientWindow, WM_COMMAND, MPFROMSHORT(IDM_HELP_FOR_HELP), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    pumpEvents();
    HostTestHelp help;
    // With no instance there is no state to report, so the call returns false and the struct is
    // not looked at.
    EXPECT_FALSE(hostTestHelp(helpInstance, &help));
}

} // namespace
