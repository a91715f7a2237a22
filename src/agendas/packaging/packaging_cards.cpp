/*
 * Keeps a monthly file of packaging cards, one per partner, warehouse and item, with opening and
 * running totals of what was received and provided. A document line passes from PostPackagingLine
 * through PostPackagingLineOfMonth to PostPackagingMovement, which turns it into changes for one
 * or two cards and hands them to UpdatePackagingCards, with ApplyPackagingLine doing the
 * arithmetic. Posting opens its own file object and does not use the global PackagingCards. It
 * asks for a shared hold on the guard byte, while an exclusive hold keeps such posters waiting.
 */
#include "agendas/packaging/packaging_cards.h"

#include "agendas/packaging/packaging_journal.h"

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/movement_type_codes.h"
#include "core/program/working_period.h"
#include "platform/file_identity.h"
#include "platform/file_system.h"
#include "platform/ofd_lock.h"
#include "platform/windows_error.h"
#include "stock/cards/card_lookups.h"
#include "stock/documents/document_file.h"

namespace kavlen {

// Null while no month is open, and also after a failed OpenPackagingCardFile.
std::unique_ptr<TPackagingCardFile> PackagingCards;

namespace {

// The byte of the card file that the rebuild guard locks: below the share-
// mode bytes, far beyond any slot of the indexed file.
constexpr std::uint64_t kGuardByte = std::uint64_t{1} << 60;

// Digits 1..n of the unpacked BCD prefix as a number; a nibble that is no
// digit (a damaged key) counts as 0.
std::int32_t PrefixDigits(std::string_view key, std::size_t from, std::size_t count) {
    const std::string digits = BcdToDigits(key.substr(0, std::min<std::size_t>(key.size(), 5)));
    std::int32_t value = 0;
    // Digits beyond a short key count as 0 too, so an empty key gives partner 0 and warehouse 0.
    for (std::size_t i = from; i < from + count; ++i) {
        const char c = i < digits.size() ? digits[i] : '0';
        value = value * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
    }
    return value;
}

// Adds in long double and rounds at every posting, so the stored total is always a rounded amount
// and tiny remainders do not pile up.
void Add(Real48& field, long double value) {
    field = RoundMoney(static_cast<long double>(field) + value);
}

void TakeNameAndUnit(PackagingCardRecord& card, const DocumentRecord& line) {
    card.name.Assign(line.name.View(), true);
    card.unit = line.unit;
}

}  // namespace

// ---------------------------------------------------------------- key

std::string PackagingCardKey(int partner, std::int32_t warehouse, std::string_view item) {
    // Four and five digits: a number that does not fit keeps its low digits,
    // so the prefix is always five bytes.
    const std::string digits =
        IntToStrZero(std::abs(partner) % 10000, 4) + IntToStrZero(std::abs(warehouse) % 100000, 5);
    // Partner 12 and warehouse 1002 give the digits "001201002", five bytes in BCD, and the item
    // fills the other ten of the 15. Partner 12345 would become 2345, and signs are dropped, so
    // such numbers share a card with their short or positive form.
    std::string key = DigitsToBcd(digits) + std::string(item);
    if (key.size() > 15) key.resize(15);
    return key;
}

int PackagingKeyPartner(std::string_view key) {
    return PrefixDigits(key, 0, 4);
}

// Skips the four partner digits: "001201002" gives 1002.
std::int32_t PackagingKeyWarehouse(std::string_view key) {
    return PrefixDigits(key, 4, 5);
}

std::string PackagingKeyItem(std::string_view key) {
    return key.size() > 5 ? std::string(key.substr(5, 10)) : std::string();
}

double TotalReceived(const PackagingCardRecord& c) {
    return RoundMoney(static_cast<long double>(c.receivedOpeningQuantity) + c.receivedQuantity);
}
double TotalProvided(const PackagingCardRecord& c) {
    return RoundMoney(static_cast<long double>(c.providedOpeningQuantity) + c.providedQuantity);
}
double TotalReceivedAmount(const PackagingCardRecord& c) {
    return RoundMoney(static_cast<long double>(c.receivedOpeningAmount) + c.receivedAmount);
}
double TotalProvidedAmount(const PackagingCardRecord& c) {
    return RoundMoney(static_cast<long double>(c.providedOpeningAmount) + c.providedAmount);
}

// ---------------------------------------------------------------- file

void TPackagingCardFile::Init(std::string_view month, std::string_view year) {
    ResetIS(PackagingCardFileName(month, year), &Header);
}

void TPackagingCardFile::OpenOrCreate(const std::string& name) {
    InitOrCreate(name, kPackagingCardRecLen, kPackagingCardBlockFactor, &Header);
}

// Retries only on a sharing violation, 200 times with 10 ms between, so about two seconds at
// least; another error ends the loop at once. During those tries opening_ keeps ErrorNotify quiet,
// and the last attempt, number 200, runs with reporting on.
void TPackagingCardFile::OpenWaiting(const std::string& name) {
    for (int attempt = 0;; ++attempt) {
        opening_ = attempt < 200;
        ResetIS(name, &Header);
        opening_ = false;
        if (IsOpen() || LastError != kErrorSharingViolation || attempt >= 200) break;
        CloseNoUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!IsOpen() && LastError == kErrorSharingViolation) ErrorNotify(LastError);
}

// Only a sharing violation met while OpenWaiting still has tries left is passed over; other errors
// close the file without an update and are fatal.
void TPackagingCardFile::ErrorNotify(std::int32_t code) {
    if (opening_ && code == kErrorSharingViolation) return;
    const std::string message = ErrorMessage;
    CloseNoUpdate();
    FatalError(message);
}

void CreatePackagingCardFileIfMissing(const std::string& name) {
    if (FileOrFolderExists(name)) return;
    TPackagingCardFile file;
    // A file another station made meanwhile stands (the new one is dropped).
    file.OpenOrCreate(name);
    file.CloseIS();
}

// The month open before is closed first, whatever the outcome. The new file becomes the global one
// only after a pending update has been finished, so users of PackagingCards do not meet
// half-posted cards.
bool OpenPackagingCardFile(std::string_view month, std::string_view year) {
    ClosePackagingCardFile();
    auto file = std::make_unique<TPackagingCardFile>();
    file->OpenOrCreate(PackagingCardFileName(month, year));
    if (!file->IsOpen() || !file->OK()) return false;
    // A station that died inside an update of the cards left it to the next one.
    FinishPendingPackagingForReading(*file);
    PackagingCards = std::move(file);
    return true;
}

void ClosePackagingCardFile() {
    if (!PackagingCards) return;
    PackagingCards->CloseIS();
    PackagingCards.reset();
}

// When the result is true the user has already been told, so the caller needs no message of its
// own.
bool PackagingCardFileInUse(std::string_view month, std::string_view year) {
    if (!FileInUse(PackagingCardFileName(month, year))) return false;
    ShowErrorBox("Obalové konto "_kam.str() + std::string(month) + "." + std::string(year) + "\r" +
                 "používáno též jinou stanicí"_kam.str());
    return true;
}

// ---------------------------------------------------------------- guard

bool PackagingRebuildGuard::Hold(const std::string& name, bool exclusive) {
    // A hold from an earlier call is dropped first, so one guard holds at most one file.
    Release();
    const std::string hint = LockWaitHint(name, 0);
    bool waited = false;
    bool held = false;
    for (;;) {
        // A write lock needs a descriptor open for writing, hence the two modes. Sharing is left
        // open so that the guard does not itself keep others from opening the file.
        if (handle_.Open(name, (exclusive ? kOpenReadWrite : kOpenRead) | kShareDenyNone) != 0)
            break;
        // The callback runs while the lock is not yet free; returning true keeps the wait going,
        // and waited records that a notice has to be cleared later.
        const bool locked = OfdWaitLock(handle_.Descriptor(), exclusive ? F_WRLCK : F_RDLCK,
                                        kGuardByte, 1, LockWaitTickMs(), [&] {
                                            waited = true;
                                            NotifyLockWait(hint, kLockWaitShow);
                                            return true;
                                        });
        if (!locked) break;
        // The lock belongs to the opened file, not to its name. If a rebuild put a new file at the
        // name during the wait, this lock would guard the replaced one, so the loop opens the name
        // again.
        if (HandleStillAtPath(handle_)) {
            held = true;
            break;
        }
        handle_.Close();  // renamed over while we waited: hold the new file
    }
    if (waited) NotifyLockWait(hint, kLockWaitClear);
    if (!held && handle_.IsOpen()) handle_.Close();
    return held;
}

// Closing the handle is what gives up the lock; there is no separate unlock.
void PackagingRebuildGuard::Release() {
    if (handle_.IsOpen()) handle_.Close();
}

// ---------------------------------------------------------------- posting

void ClearPackagingValues(PackagingCardRecord& card) {
    const auto key = card.key;
    card = PackagingCardRecord{};
    card.key = key;
}

// Adds the line with sign +1 and takes it back with -1. Changing a received stock quantity from 5
// to 8 on a card of 20 goes 20 - 5 = 15, then 15 + 8 = 23. Lines without a firm belong to no card
// and are ignored.
void ApplyPackagingLine(PackagingCardRecord& card, const DocumentRecord& line, int sign) {
    if (line.firm == 0) return;
    const long double quantity = static_cast<long double>(line.quantity) * sign;
    const long double amount = static_cast<long double>(line.amount) * sign;
    const int type = line.movementType;
    if (type == kMovementOpeningChange || type == kMovementOpeningBalance) {
        // An opening balance replaces what the card held, while an opening change is added to it.
        if (type == kMovementOpeningBalance) ClearPackagingValues(card);
        // The discount field tells the side of an opening line; the provided
        // side takes it with the sign reversed.
        if (line.discount == 0) {
            Add(card.receivedOpeningQuantity, quantity);
            Add(card.receivedOpeningAmount, amount);
        } else {
            // With sign +1, a quantity of -4 adds 4 to the provided opening.
            Add(card.providedOpeningQuantity, -quantity);
            Add(card.providedOpeningAmount, -amount);
        }
        TakeNameAndUnit(card, line);
        return;
    }
    // Movements count in the quantity from LineStockQuantity, whereas the opening lines above use
    // the line's own quantity.
    const long double stock = LineStockQuantity(line) * sign;
    if (type >= 10 && type <= 49) {
        Add(card.receivedQuantity, stock);
        Add(card.receivedAmount, amount);
    } else if (type >= 50 && type <= 89) {
        Add(card.providedQuantity, stock);
        // The provided amount is worked out from stock quantity and sale price; only the received
        // side takes the line's amount.
        Add(card.providedAmount, stock * static_cast<long double>(line.salePrice));
    } else if (type == kMovementNameChange) {
        // The sign plays no part here. When a line is changed, the new one is applied after the
        // old, so its name and unit are the ones that stay.
        TakeNameAndUnit(card, line);
        return;
    } else {
        return;
    }
    // The first movement names a card that has no name yet; later movements leave the name alone.
    if (card.name.Empty()) TakeNameAndUnit(card, line);
}

// Command 200 replaces the old line by the new, 201 adds the new line and 202 takes the old one
// back. For 201 the old line is not read at all. A new line without a firm stops the posting for
// every command, deletion included.
void PostPackagingMovement(TPackagingCardFile& file, const DocumentRecord& oldLine,
                           const DocumentRecord& newLine, int command, int slot,
                           std::uint64_t tag) {
    if (newLine.firm == 0) return;
    const DocumentRecord& old = command == 201 ? newLine : oldLine;
    const std::string oldKey = PackagingCardKey(old.firm, old.warehouse, old.item.View());
    const std::string newKey =
        PackagingCardKey(newLine.firm, newLine.warehouse, newLine.item.View());
    std::vector<PackagingCardChange> changes;
    if (command == 200 && old.firm != 0 && oldKey != newKey) {
        // The line moved to another partner or item: each card keeps what is its own.
        changes.push_back(
            {oldKey, [&](PackagingCardRecord& card) { ApplyPackagingLine(card, old, -1); }});
        changes.push_back(
            {newKey, [&](PackagingCardRecord& card) { ApplyPackagingLine(card, newLine, +1); }});
    } else if (command == 200 || command == 201 || command == 202) {
        // With one card, taking back and adding happen in a single change, old line first. If the
        // old line had no firm, the card is found by the new key and taking back does nothing. The
        // callbacks refer to the caller's lines, so they must run before this function returns.
        changes.push_back({old.firm != 0 ? oldKey : newKey, [&](PackagingCardRecord& card) {
                               if (command == 200 || command == 202)
                                   ApplyPackagingLine(card, old, -1);
                               if (command == 200 || command == 201)
                                   ApplyPackagingLine(card, newLine, +1);
                           }});
    }
    // The whole file stays locked from before the cards are updated until the changes are done, so
    // two stations cannot both build on the same old totals.
    file.LockWhole();
    UpdatePackagingCards(file, slot, tag, changes);
    file.UnlockWhole();
}

bool IsPackagingLine(const DocumentRecord& line) {
    return IsPackagingItem(LineMaterialGroup(line), line.item.View());
}

// Whether to post is judged by newLine alone, so a deletion must fill it with firm and item as
// well. The cheap tests come first and spare opening a file for ordinary goods.
void PostPackagingLine(const DocumentRecord& oldLine, const DocumentRecord& newLine, int command) {
    if (!HasPackagingMaterialGroups() || newLine.firm == 0 || !IsPackagingLine(newLine)) return;
    PostPackagingLineOfMonth(WorkingPeriod.MonthText, WorkingPeriod.YearText2, oldLine, newLine,
                             command, 0, 0);
}

void PostPackagingLineOfMonth(std::string_view month, std::string_view year,
                              const DocumentRecord& oldLine, const DocumentRecord& newLine,
                              int command, int slot, std::uint64_t tag) {
    const std::string name = PackagingCardFileName(month, year);
    // The guard opens the file by its name, so the file has to exist before Hold is called.
    CreatePackagingCardFileIfMissing(name);
    // Waits while a rebuild of the month runs; then the file at the name is the one posted into.
    PackagingRebuildGuard guard;
    guard.Hold(name, false);
    TPackagingCardFile file;
    // The card file is opened only after the guard, because a rebuild may have put a new file at
    // the name in the meantime.
    file.OpenWaiting(name);
    if (!file.IsOpen()) return;
    PostPackagingMovement(file, oldLine, newLine, command, slot, tag);
    file.CloseIS();
}

}  // namespace kavlen
