#pragma once
// The green-diesel items: the stock items (per warehouse) that stand for
// fuel whose excise duty an agricultural firm may claim back.
//
// KVC06.DAT in the data directory: 22-byte GreenDieselItemRecords behind the
// indexed files' header, block factor 10, written and read only in sequence.
// The window "Zelená nafta" (463, windows/accounting/statutory/
// green_diesel_items_window.h) keeps the list in memory and writes the
// whole file when it closes: beside the file under a passing name, which is
// then renamed over it, so the file is always the old list or the new one.
// While the window runs the station holds KVC06.LCK open exclusively, so a
// second station's editor is refused instead of overwriting the first's
// changes when both close.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/access_collection.h"
#include "base/numbers/real48.h"
#include "base/text/short_string.h"
#include "platform/file_handle.h"

namespace kavlen {

#pragma pack(push, 1)
struct GreenDieselItemRecord {
    std::int32_t warehouse;  // 0: ZZSSS
    ShortString<10> item;    // 4: stored item key
    Real48 rate;             // 15: Kč per 100 l; 8150 for a new item
    char mark;               // 21: "N" for a new item
};
#pragma pack(pop)
static_assert(sizeof(GreenDieselItemRecord) == 22);

std::string GreenDieselFileName();

// The items sorted by warehouse, then by the item key text.
class TPolozkyZN : public TAccessCollection {
public:
    TPolozkyZN();
    ~TPolozkyZN() override;
    GreenDieselItemRecord& At(std::int32_t i) const { return *ItemAt<GreenDieselItemRecord>(i); }
    void FreeItem(Item item) override;
    int Compare(Key key1, Key key2) override;
    Key KeyOf(Item item) override { return item; }
    void GetText(std::int32_t index, std::string& line) override;
    void SetNew(void* record) override;
    void TakeIn(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    std::int32_t RecordSize() override { return sizeof(GreenDieselItemRecord); }
    // The same warehouse and item are in the list.
    bool Holds(const GreenDieselItemRecord& record);
};

// The editor's hold on the list: KVC06.LCK of the data directory open with
// no other open allowed, released with the object (or its process).
class GreenDieselEditLock {
public:
    // False when another station holds it.
    bool Acquire();

private:
    FileHandle handle_;
};

// The list read from KVC06.DAT (empty without the file).
std::unique_ptr<TPolozkyZN> OpenGreenDieselItems();
// Writes the whole list; false after an input/output error (reported).
bool SaveGreenDieselItems(TPolozkyZN& list);

}  // namespace kavlen
