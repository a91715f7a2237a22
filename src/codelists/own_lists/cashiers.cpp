/*
 * Loads the cashiers and their passwords from two files that pair up by position, holds them in a
 * list and writes both files back. An editor fills CurrentRecord and CurrentPassword, by hand or
 * with Select, and calls AddCurrent or Remove; these change memory only and set Changed. Save or
 * the destructor then writes the files, records first, and takes the records back when the
 * passwords fail. FindCashier and CashierName search the loaded list by number.
 */
#include "codelists/own_lists/cashiers.h"

#include <cstring>

#include "base/messages/message_box.h"
#include "codelists/own_lists/code_list_files.h"
#include "core/program/password_hash.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"

namespace kavlen {

TPokladnici* Pokladnici = nullptr;

namespace {

constexpr std::size_t kRecordSize = sizeof(CashierRecord);

std::string WithoutSpaces(std::string_view line) {
    std::string text;
    for (char c : line)
        if (c != ' ' && c != '\r') text += c;
    return text;
}

}  // namespace

TPokladnici::TPokladnici() : TCollection(10, 10) {
    FileName = WorkingPeriod.YearDataDir + "POKLADNY.DAT";
    std::string records, passwords;
    ReadWholeFile(FileName, records);  // a missing file gives an empty list
    bool passwordFile = ReadWholeFile(PasswordFileName(), passwords) == 0;
    std::size_t line = 0;
    bool plainPasswords = false;
    // Only whole records are taken: 47 bytes give records at 0 and 23, and the last byte is
    // ignored.
    for (std::size_t at = 0; at + kRecordSize <= records.size(); at += kRecordSize) {
        auto* entry = new TCashierEntry;
        std::memcpy(&entry->record, records.data() + at, kRecordSize);
        // The length byte comes straight from the file and could claim up to 255 characters, while
        // the field holds 20.
        if (entry->record.name.length > 20) entry->record.name.length = 20;
        // Each record uses up one line, even an empty one; once the lines run out, the remaining
        // cashiers have no password.
        if (passwordFile && line < passwords.size()) {
            std::size_t end = passwords.find('\n', line);
            if (end == std::string::npos) end = passwords.size();
            entry->password = WithoutSpaces(std::string_view(passwords).substr(line, end - line));
            line = end + 1;
        }
        if (!entry->password.empty() && !IsPasswordHash(entry->password)) {
            entry->password = MakePasswordHash(entry->password);
            plainPasswords = true;
        }
        Insert(entry);
    }
    CurrentIndex = -1;
    // When this save fails, Changed stays set and the destructor tries again.
    if (plainPasswords) {
        Changed = true;
        Save();  // no password stays in the clear
    }
}

TPokladnici::~TPokladnici() {
    if (Changed) Save();
    FreeAll();
}

std::string TPokladnici::PasswordFileName() const {
    // Cuts the three letters of the extension and keeps the dot, so FileName must end in a
    // three-letter extension.
    return FileName.substr(0, FileName.size() - 3) + "HSL";
}

void TPokladnici::Select(std::int32_t n) {
    const TCashierEntry* entry = Entry(n);
    CurrentRecord = entry->record;
    CurrentPassword = entry->password;
}

void TPokladnici::AddCurrent(std::int32_t index) {
    auto* entry = new TCashierEntry;
    entry->record = CurrentRecord;
    std::string password = WithoutSpaces(CurrentPassword);
    // A hash that Select copied into the buffer passes unchanged; hashing it again would make the
    // password useless.
    entry->password =
        password.empty() || IsPasswordHash(password) ? password : MakePasswordHash(password);
    AtInsert(index, entry);
    Changed = true;
}

void TPokladnici::Remove(std::int32_t n) {
    AtFree(n);
    Changed = true;
}

bool TPokladnici::HasPassword(std::int32_t n) const {
    return !Entry(n)->password.empty();
}

bool TPokladnici::CheckPassword(std::int32_t n, std::string_view typed) const {
    // A cashier without a password never passes, not even with an empty text typed.
    return HasPassword(n) && CheckPasswordHash(typed, Entry(n)->password);
}

bool TPokladnici::Save() {
    std::string records, passwords;
    for (std::int32_t i = 0; i < Count(); ++i) {
        const TCashierEntry* entry = Entry(i);
        records.append(reinterpret_cast<const char*>(&entry->record), kRecordSize);
        // A cashier without a password still gets an empty line, or the lines after it would move
        // to the wrong cashiers.
        passwords += entry->password + "\r\n";
    }
    // Names and password lines pair up by position: when the password file
    // cannot be written, the records go back to what they were.
    std::string previous;
    // Must be read before the write below replaces it, as it is the only copy to go back to.
    const int previousRead = ReadWholeFile(FileName, previous);  // 2, 3: there was none
    if (int rc = WriteWholeFile(FileName, records); rc != 0) {
        ShowIOError(FileName, rc);
        return false;
    }
    if (int rc = WriteWholeFile(PasswordFileName(), passwords); rc != 0) {
        ShowIOError(PasswordFileName(), rc);
        // Old contents are written back, while a file that this call has just made is deleted.
        // Changed stays set, so the list can be saved again.
        if (previousRead == 0)
            WriteWholeFile(FileName, previous);
        else if (previousRead == 2 || previousRead == 3)
            DeleteFile(FileName);
        return false;
    }
    Changed = false;
    return true;
}

void CreateCashierList() {
    // Freed first, because that saves a changed list, and the new list then reads those saved
    // files.
    FreeCashierList();
    Pokladnici = new TPokladnici;
}

void FreeCashierList() {
    delete Pokladnici;
    Pokladnici = nullptr;
}

bool FindCashier(const TPokladnici& list, int number, std::int32_t& index) {
    for (index = 0; index < list.Count(); ++index)
        if (list.Entry(index)->record.number == number) return true;
    // Index 0 is also a real position, so callers must go by the result and not by the index.
    index = 0;
    return false;
}

void CashierName(const TPokladnici& list, int number, std::string_view defaultText,
                 std::string& text) {
    text = defaultText;
    std::int32_t index = 0;
    if (FindCashier(list, number, index)) text = list.Entry(index)->record.name.Str();
}

}  // namespace kavlen
