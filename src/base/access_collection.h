#pragma once
// TAccessCollection: the list behind a list window. One line per record, a
// record buffer that travels between the list, an edit dialog and the
// storage, and the record side of the list window's commands 200 (edit),
// 201 (new) and 202 (delete). RunListCommand runs a command in the fixed
// order the window needs; the window itself only picks the line, supplies its
// dialog factory and redraws.
//
// The base library draws no windows: an edit dialog reaches the collection as
// a TAccessDialog, which the window layer builds around its dialogs.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/cached_collection.h"

namespace kavlen {

// List-window commands.
inline constexpr int kCmEdit = 200;
inline constexpr int kCmNew = 201;
inline constexpr int kCmDelete = 202;
inline constexpr int kCmListMenu = 12;

// Bytes of the record buffer a list command allocates at the least.
inline constexpr std::int32_t kListRecordBuffer = 5120;

// One run of an edit dialog over a record buffer.
class TAccessDialog {
public:
    virtual ~TAccessDialog() = default;
    // The dialog's new-record flag.
    virtual void SetNewRecord(bool isNew) = 0;
    virtual void SetData(const void* record, std::size_t size) = 0;
    virtual void GetData(void* record, std::size_t size) = 0;
    // Scales the dialog to the percentage.
    virtual void Scale(int percent) = 0;
    // Runs the dialog modally; true when it ended with OK.
    virtual bool RunModal() = 0;
};
using AccessDialogPtr = std::unique_ptr<TAccessDialog>;

class TAccessCollection;
using DialogFactoryProc = std::function<AccessDialogPtr(TAccessCollection&)>;

// A set of commands 0 to 255.
class CommandSet {
public:
    void Include(int command) {
        if (command >= 0 && command < 256)
            bits_[command / 64] |= std::uint64_t{1} << (command % 64);
    }
    void Exclude(int command) {
        if (command >= 0 && command < 256)
            bits_[command / 64] &= ~(std::uint64_t{1} << (command % 64));
    }
    bool Contains(int command) const {
        return command >= 0 && command < 256 && (bits_[command / 64] >> (command % 64) & 1) != 0;
    }
    bool Empty() const { return (bits_[0] | bits_[1] | bits_[2] | bits_[3]) == 0; }

private:
    std::uint64_t bits_[4] = {};
};

// The command word the list window posts to itself at its next paint (0: none).
extern int PendingListCommand;

class TAccessCollection : public TCollWithCache {
public:
    TAccessCollection(std::int32_t aLimit, std::int32_t aDelta);

    // The cached form, then Modified, IsNew, Accepted (a byte each), the low
    // 16 bits of Current, the reserved 32-bit value and NoDialog. Loading
    // clears the cache, Current (before its 16 bits are read) and SearchPrompt.
    void Store(TDOSStream& stream) const override;
    void Load(TDOSStream& stream) override;

    // --- the record side of the commands
    // A new dialog for this list's edits; none in the base.
    virtual AccessDialogPtr GetDialog();
    // Runs the dialog over the buffer (see the .cpp); returns Accepted.
    virtual bool Edit(void* record, int command);
    // "Opravdu zrušit ?" with Yes and No; true on Yes.
    virtual bool ConfirmDelete(void* record);
    // Commands refused for the line: 200 and 202 when the list is empty.
    virtual void DisabledCommands(std::int32_t index, CommandSet& commands);
    virtual void SetNew(void* record);
    virtual void TakeIn(void* record);
    // Takes the record of a line out into the buffer; the base frees the line.
    virtual void TakeOut(std::int32_t index, void* record);
    virtual void GetRecord(std::int32_t index, void* record);
    // Takes in other stations' changes; true when the list changed.
    virtual bool Refresh();
    virtual void SetMarked(std::int32_t index, bool marked);
    virtual bool IsMarked(std::int32_t index);
    // A typed character from the screen to the file code page.
    virtual char ConvertKeyChar(char character);
    virtual void PrepareSearch(std::intptr_t argument1, std::intptr_t argument2);
    // Incremental search; the base sets FoundIndex to 0 and answers false.
    virtual bool SearchText(std::string_view text);
    virtual void SetSearchPrompt(std::string_view text);
    virtual bool HandleCommand(int command, std::intptr_t argument);
    // Bytes of the record that Edit hands to the dialog (kListRecordBuffer
    // in the base).
    virtual std::int32_t RecordSize();

    void MarkNone();
    static void SetCommandGlobal(int command) { PendingListCommand = command; }

    bool Modified = false;
    bool IsNew = false;
    bool Accepted = false;
    std::int32_t Current = 0;
    std::int32_t FoundIndex = 0;
    std::int32_t Reserved = 0;
    bool NoDialog = false;
    std::string SearchPrompt;  // at most 255 characters
    DialogFactoryProc DialogFactory;
    AccessDialogPtr OneShotDialog;
    std::string WindowName;  // at most 23 characters
};

// Runs one list command (200, 201 or 202) on the selected line as the list
// window does: clears the flags, allocates the buffer, calls the collection's
// operations in their order, then Refresh, keeps Current inside the list,
// folds Accepted into Modified and empties the line cache. `factory` is the
// window's dialog factory, handed over for 200 and 201 only; `lineLeft` runs
// when TakeOut of an edit removed the line, before the dialog opens. Returns
// whether the command was one of the three.
bool RunListCommand(TAccessCollection& collection, int command, std::int32_t selected,
                    const DialogFactoryProc& factory = {},
                    const std::function<void()>& lineLeft = {});

}  // namespace kavlen
