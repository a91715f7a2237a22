#pragma once
// The command dispatcher: every command of the main window is a number (the
// menu item's tag, a tool-bar button's, or one another window posts), and one
// table (command_dispatcher.cpp) turns it into a direct call of the agenda's
// own function, so that what command N does is read there. Before it runs the
// dispatcher asks the menu's rules whether the command may run now, so that a
// posted command cannot open what the menu hides (a locked period, a site, a
// reserved-mode item). After every command the menu is evaluated again.

#include <functional>
#include <string>
#include <string_view>

namespace kavlen {

class MainMenuModel;

// What the dispatcher needs of the main window.
class MainWindowCommands {
public:
    virtual ~MainWindowCommands() = default;
    virtual const MainMenuModel& Menu() const = 0;
    virtual void UpdateMenuVisibility() = 0;
    virtual void BuildStoreMenus() = 0;
    virtual void BuildMonthMenu(int months) = 0;
    virtual void BuildYearMenu() = 0;
    virtual void SelectYear(int yearListIndex) = 0;
    virtual void UpdateMainCaption() = 0;
    virtual void ShowProgramFiles() = 0;
    virtual void ShowHelpContext(int context) = 0;
    virtual void ChangeScale() = 0;  // "Zvětšení"
    virtual void CloseMainWindow() = 0;
    virtual void ReloadNoteColor() = 0;
};

// Runs the command when its rules allow it, then re-evaluates the menu.
// Unknown tags and tags below 100 only re-evaluate the menu.
void Dispatch(MainWindowCommands& window, int tag);

// The handler of an item that runs its own routine (Brodal, CopyToWWW, ...);
// false when the item has none. The rules are checked as for a tag.
bool RunItemHandler(MainWindowCommands& window, std::string_view itemName);

// True when the dispatcher has an action for the tag.
bool IsDispatchedTag(int tag);
// True when the item runs a routine of its own (RunItemHandler knows it).
bool IsItemHandler(std::string_view itemName);

// The question of a destructive command; true when the user answers Yes.
// Tags without a question give false.
bool ConfirmAndClear(int tag, int warehouse);
// The question's text (screen code page), empty for other tags.
std::string ConfirmAndClearText(int tag, int warehouse);

// The number of the last command that ran (0 none) and of the last one the
// rules refused, for the status bar and the tests.
extern int LastDispatchedTag;
extern int LastRefusedTag;

}  // namespace kavlen
