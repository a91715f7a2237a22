#pragma once
// Customers struck off the packaging accounts: KVKOB.M<mm> in the year data
// directory of the working period, one unsigned 16-bit partner number a
// record, no header. A missing or unreadable file is an empty list. The
// cards of an excluded partner are not carried into the next month
// (packaging_carry_over.h). Command 344 edits the list of the working month
// ("Vyřazení odběratelé", windows/agendas/packaging/
// packaging_excluded_window.h); the file is rewritten whole (beside it, then
// renamed over it) when the window closes, also when nothing changed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/access_collection.h"

namespace kavlen {

// KVKOB.M<mm> of the working month and year.
std::string ExcludedCustomersFileName();

// The excluded partners, each a heap string of the number right-aligned in
// four characters, sorted by that text; a number listed already is not
// taken in again.
class TBlokObalKon : public TAccessCollection {
public:
    TBlokObalKon();
    ~TBlokObalKon() override;
    void FreeItem(Item item) override;
    int Compare(Key key1, Key key2) override;
    void GetText(std::int32_t index, std::string& line) override;
    void SetNew(void* record) override;
    void TakeIn(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    std::int32_t RecordSize() override { return sizeof(std::uint16_t); }

    void Add(std::uint16_t partner);
    bool Holds(int partner);
    std::vector<std::uint16_t> Numbers() const;
};

// The program-wide list while it is open (the window of 344, a carry-over).
extern std::unique_ptr<TBlokObalKon> ExcludedCustomers;
void OpenExcludedCustomers();
void CloseExcludedCustomers();
// False while the list is not open.
bool IsExcludedFromPackaging(int partner);
void SaveExcludedCustomers(const TBlokObalKon& list);

}  // namespace kavlen
