#pragma once
// Three tools of the code-list menu over the accounting link:
// - NAZVY30 (command 386): the accounting system's list of stock items,
//   written anew from the active cards of every warehouse;
// - the recapitulation of used accounts (157): every account the posting
//   lists and the parameters use, with its name and where it is used;
// - the material-group names (159), NAZVY03: the list TNazvyMS (its window
//   is windows/codelists/material_groups_agenda.h).
//
// The stock cards lie above the code lists: start-up installs the card walk
// (AccountingLinkCalls.walkWarehouseCards); without it NAZVY30 is written empty.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/access_collection.h"
#include "base/base_object.h"
#include "base/text/short_string.h"

namespace kavlen {

// What NAZVY30 takes from a card.
struct Nazvy30Card {
    std::string itemKeyText;  // ItemKeyText of the card's item
    std::string name;         // as stored on the card
    std::string unit;
    int vatCode = 0;
    std::uint16_t shelf = 0;  // the card's int16 at offset 12, unsigned
    bool active = false;      // flag bit 0
};
// The card walk of a warehouse ("ZZ/SSS") of the working period: tells the
// number of cards, then every card in physical order.
using CardCountSink = std::function<void(std::int32_t count)>;
using CardSink = std::function<void(const Nazvy30Card&)>;
// The calls up to the folders above, filled by their installers at start-up.
struct AccountingLinkCallTable {
    std::function<void(const std::string& warehouse, const CardCountSink&, const CardSink&)>
        walkWarehouseCards;
};
extern AccountingLinkCallTable AccountingLinkCalls;

// Writes NAZVY30 (product folder definition, VJ data directory data) under a
// progress window; the number of records written.
std::int32_t WriteNazvy30();

// The used accounts, each account x 10 + origin 1..6, sorted, no duplicates.
std::vector<std::int32_t> CollectUsedAccounts();
// The report lines: account, name from the chart (or 30 "-"), origin text.
std::vector<std::string> AccountRecapLines();
void PrintUsedAccountRecap();

// TNazvyMS: the groups 1..99 that have a name; the list window's record is
// a GroupNameRecord.
#pragma pack(push, 1)
struct GroupNameRecord {
    std::uint8_t group = 0;
    ShortString<30> name;
};
#pragma pack(pop)
static_assert(sizeof(GroupNameRecord) == 32);

class TGroupItem : public TBaseObject {
public:
    explicit TGroupItem(int g) : group(g) {}
    int group;
};

class TNazvyMS : public TAccessCollection {
public:
    TNazvyMS();
    int GroupAt(std::int32_t i) const { return ItemAt<TGroupItem>(i)->group; }
    void GetText(std::int32_t index, std::string& line) override;
    void SetNew(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    void TakeIn(void* record) override;
    bool ConfirmDelete(void* record) override;
    // The position of a group; -1 when it is not in the list.
    std::int32_t IndexOf(int group) const;
    std::int32_t RecordSize() override { return sizeof(GroupNameRecord); }
};

}  // namespace kavlen
