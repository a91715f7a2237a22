#pragma once
// Two tools of the code-list menu over the accounting link (the third,
// NAZVY30 of command 386, is written from the stock cards by
// stock/cards/nazvy30_cards.h):
// - the recapitulation of used accounts (157): every account the posting
//   lists and the parameters use, with its name and where it is used;
// - the material-group names (159), NAZVY03: the list TNazvyMS (its window
//   is windows/codelists/material_groups_agenda.h).

#include <cstdint>
#include <string>
#include <vector>

#include "base/access_collection.h"
#include "base/base_object.h"
#include "base/text/short_string.h"

namespace kavlen {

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
