#pragma once
// The cashiers: a name, a number and an optional password each, kept per
// year in POKLADNY.DAT (23-byte records) and POKLADNY.HSL (one password line
// per cashier) of the working year's data directory, and held in memory by
// the program-wide list `Pokladnici` while the code lists are loaded.
//
// Passwords are never kept in the clear: a password line holds a salted
// PBKDF2 hash (core/program/password_hash.h). A plain line of an older file is
// taken once and written back hashed at once.
//
// The files are written only when the list was changed in this run, so that a
// station closing the program never overwrites another station's edits.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/base_object.h"
#include "base/collection.h"
#include "base/text/short_string.h"

namespace kavlen {

#pragma pack(push, 1)
struct CashierRecord {
    ShortString<20> name;  // file code page
    std::uint16_t number = 0;
};
#pragma pack(pop)
static_assert(sizeof(CashierRecord) == 23);

class TCashierEntry : public TBaseObject {
public:
    CashierRecord record;
    std::string password;  // a hash line; empty: no password
};

class TPokladnici : public TCollection {
public:
    // Reads the files of the working year's data directory.
    TPokladnici();
    // Saves when the list was changed.
    ~TPokladnici() override;

    // Copies entry n into the current-cashier buffer.
    void Select(std::int32_t n);
    // Inserts a new entry made from the current-cashier buffer at index. A
    // password in the buffer that is not a hash yet is hashed.
    void AddCurrent(std::int32_t index);
    // Removes and frees entry n.
    void Remove(std::int32_t n);
    bool HasCurrent() const { return CurrentIndex >= 0; }
    // True when entry n has a password and `typed` is it (exact comparison).
    bool CheckPassword(std::int32_t n, std::string_view typed) const;
    bool HasPassword(std::int32_t n) const;
    // Rewrites both files from the list; false after an input/output error
    // (reported). Clears Changed when it succeeded.
    bool Save();

    std::string FileName;            // full name of POKLADNY.DAT
    CashierRecord CurrentRecord;     // the current-cashier buffer
    std::string CurrentPassword;     // a hash line, or a new password typed in an editor
    std::int32_t CurrentIndex = -1;  // number of the logged-in cashier, -1 = none
    bool Changed = false;            // set by every change, cleared by Save

    TCashierEntry* Entry(std::int32_t n) const { return ItemAt<TCashierEntry>(n); }
    std::string PasswordFileName() const;
};

// The program-wide list; null when it is not loaded.
extern TPokladnici* Pokladnici;
void CreateCashierList();
// Saves when changed, frees the list and forgets it.
void FreeCashierList();

// The first entry whose number equals number; false (index 0) when none.
bool FindCashier(const TPokladnici& list, int number, std::int32_t& index);
// The default text, replaced by the name of the cashier with that number.
void CashierName(const TPokladnici& list, int number, std::string_view defaultText,
                 std::string& text);

}  // namespace kavlen
