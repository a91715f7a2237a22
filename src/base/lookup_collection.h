#pragma once
// TLookupColl: the text lines behind a look-up window and behind the look-up
// key of typed input fields. Every line is a heap string (std::string*) in the
// file code page; its key is the text at columns KeyPos to KeyPos+KeyLen-1,
// and the lines are kept sorted by it, equal keys kept (a new line goes before
// the lines with its key).
//
// A key typed by the user is right-aligned before it is compared: trailing
// spaces dropped, then padded on the left with spaces (or cut to its rightmost
// characters) to KeyPos+KeyLen-1 characters, so that it ends where a line's key
// ends. A line to be found by a typed key holds its key right-aligned.
//
// Every code-list picker derives from it, fills the lines in its constructor
// and sets the texts; the look-up window and the input field ask it the rest.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/cached_collection.h"

namespace kavlen {

// Shift keys of HotShift.
constexpr std::uint8_t kShiftKey = 0x01;
constexpr std::uint8_t kAltKey = 0x02;
constexpr std::uint8_t kCtrlKey = 0x04;

// Which text SetText sets.
constexpr int kLookupCaptionText = 1;
constexpr int kLookupNotFoundText = 3;
constexpr int kLookupSearchPromptText = 4;

// Which bound AdjustBounds is asked about.
constexpr int kLookupBoundTop = 1;
constexpr int kLookupBoundLeft = 2;
constexpr int kLookupBoundWidth = 3;
constexpr int kLookupBoundHeight = 4;

// Function keys F2 to F9.
constexpr int kLookupFunctionKeys = 8;

class TLookupColl : public TCollWithCache {
public:
    // TLookupColl.Create: capacity 10, growth step 10, Duplicates true.
    TLookupColl(std::int32_t lineWidth, std::int32_t keyPos, std::int32_t keyLen);

    // Releases the line.
    void FreeItem(Item item) override;
    // The key columns of two lines (const std::string*), byte by byte as
    // unsigned values, a shorter text first: -1, 0 or 1. No first line: -1.
    int Compare(Key key1, Key key2) override;
    // The line (its first 255 characters).
    void GetText(std::int32_t index, std::string& line) override;

    // When KeySearch is set: the first line with the right-aligned key becomes
    // Current; without such a line Current stays (-1 becomes 0).
    virtual void Locate(std::string_view text);
    // When IncrementalSearch is set, Locate(text); returns IncrementalSearch.
    virtual bool SearchTyped(std::string_view text);
    // The key columns of a line, in the screen code page.
    virtual void GetKeyText(std::int32_t index, std::string& text);
    // After a function-key command that returned 17, with the current index;
    // the window then selects the index left here. Nothing in the base.
    virtual void AfterKeyCommand(std::int32_t& index);
    // Whether a typed key is acceptable; makes its first line Current when
    // found, and shows NotFoundMessage for a missing key when asked to.
    virtual bool CheckKey(std::string_view text);
    // Runs the command bound to a function key for the current index; may
    // change the command and set CloseRequested. Nothing in the base.
    virtual void KeyCommand(std::uint16_t& command, std::int32_t index);
    // After the user confirmed a line with OK in an input field. Nothing in the base.
    virtual void AfterSelect(std::int32_t& index);
    // HotKey with HotShift was pressed; true asks the window to Locate again
    // and redraw. False in the base.
    virtual bool HotKeyPressed();
    // One typed character from the screen to the file code page.
    virtual char ConvertTypedChar(char c);
    virtual void SetSearchPrompt(std::string_view text);
    // The description of a key: " ", or, when DescColumn is above 0 and a line
    // has the right-aligned key, that line from DescColumn on (at most 255
    // characters), in the screen code page when ConvertDescription is set.
    virtual void NameOfKey(std::string_view keyText, std::string& description);
    // Before an input field opens the look-up window. Nothing in the base.
    virtual void BeforeLookup();
    // Lets a descendant change the window's top (1), left (2), width (3) or
    // height (4) as the window computed it; unchanged in the base.
    virtual std::int32_t AdjustBounds(int which, std::int32_t value);
    // Lets a descendant show or enable the filter button. Nothing in the base.
    virtual void FilterButtonState(bool& visible, bool& enabled);
    // Filters the lines by the typed text. Nothing in the base.
    virtual void ApplyFilter(std::string_view text);

    // 1 Caption, 3 NotFoundMessage, 4 SearchPrompt; any other number nothing.
    void SetText(int which, std::string_view text);

    // The typed text right-aligned to end where a line's key ends.
    std::string AlignTypedKey(std::string_view text) const;
    // The key columns of a line.
    std::string_view KeyOfLine(std::string_view line) const;
    const std::string& LineAt(std::int32_t index) const;

    bool MustExist = true;     // CheckKey refuses a key not in the list
    bool ShowNotFound = true;  // CheckKey shows NotFoundMessage for such a key
    std::int32_t LineWidth;    // width of a line in characters
    std::int32_t KeyPos;       // 1-based column where the key starts
    std::int32_t KeyLen;       // length of the key
    std::string Caption;       // caption of the look-up window
    // Said in a box when the field's pick key finds the list empty (stored
    // code page): that it is empty and where its lines come from. Empty:
    // the key does nothing.
    std::string EmptyMessage;
    std::uint8_t WinColumn = 1;  // left edge, in character widths from the active window's
    std::uint8_t WinRow = 1;     // top edge, in line heights from the active window's
    // Opens right of the field it is picked for, its top at the field's row
    // (left of the field where the screen has no room on the right), in
    // place of WinColumn and WinRow.
    bool BesideField = false;
    std::int32_t Current = 0;     // index of the current line
    std::int32_t DescColumn = 0;  // 1-based column of the description; 0 none
    std::string NotFoundMessage;  // stored text
    bool IncrementalSearch = false;
    std::string SearchPrompt = " Hledej: ";
    std::int16_t LookupHelpContext = 0;
    std::string ColumnHeading;  // heading line above the lines; none when empty
    std::uint8_t HotShift = 0;  // shift keys that go with HotKey
    std::uint16_t HotKey = 0;   // virtual-key code; 0 none
    std::string HotKeyHint;     // shown in the status line after the search text
    bool KeySearch = true;      // Locate works only when set
    std::array<std::uint16_t, kLookupFunctionKeys> FKeyCommand{};  // F2 to F9; 0 none
    std::array<std::string, kLookupFunctionKeys> FKeyCaption{};    // at most 20 each
    bool CloseRequested = false;
    bool ConvertDescription = false;
    bool IndexPanel = false;
    bool AdvanceAfterPick = false;
    bool CenterVertically = false;

private:
    // Searches the right-aligned typed key; index of its first line.
    bool FindTyped(std::string_view text, std::int32_t& index);
};

}  // namespace kavlen
