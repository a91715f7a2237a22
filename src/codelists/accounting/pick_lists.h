#pragma once
// The pick lists behind input fields that take a code from a code list
// (accounts, bank accounts, cash desks, currencies, units, VAT kinds,
// material groups, warehouses, job orders, the levels of the cost structure),
// and the cost structure itself: the combinations of plant, centre,
// performance, job order, machine and plot/stable that the accounting
// system's tables VAZBY19, VAZBY20 and VAZBY18 allow.
//
// Each pick list is a TLookupColl (base/lookup_collection.h) whose lines are
// built when it is made; a typed code is tested with CheckKey. A list over a
// code list that is not loaded is empty and refuses every code but an
// allowed 0. A list over an accounting table that cannot be read refuses
// every code and says once per run which table it is; only a missing table
// lets every code pass.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/lookup_collection.h"

namespace kavlen {

class TNazvyFile;
class TRdaFile;

// --- the cost structure
class TCostStructure {
public:
    // Reads VAZBY19 and, unless single-plant mode is on, VAZBY18 and VAZBY20
    // from the VJ data directory (each only when its data file exists).
    TCostStructure();
    void LoadTable(std::string_view name, std::vector<std::string>& into,
                   std::string_view lastField);
    void Select(int plant, int centre, int performance);
    // The distinct codes of a level (1 plants .. 6 plots/stables) under the
    // selection, each "  " + the number right-aligned in the level's width, sorted.
    std::vector<std::string> LevelList(int level) const;

    std::vector<std::string> Combinations;  // VAZBY19: plant + centre + performance + job
    std::vector<std::string> Plots;         // VAZBY18: ... + plot/stable
    std::vector<std::string> Machines;      // VAZBY20: ... + machine
    int Plant = 0, Centre = 0, Performance = 0;
};

// The program-wide cost structure; null while not loaded.
extern TCostStructure* CostStructure;
void LoadCostStructure();
void FreeCostStructure();

// --- TLookupRedap: a pick list over an accounting table
class TLookupRedap : public TLookupColl {
public:
    // The table stays the caller's; its key field is searched for a typed code.
    TLookupRedap(TNazvyFile* table, std::string keyField, std::int32_t lineWidth,
                 std::int32_t keyPos, std::int32_t keyLen);
    bool CheckKey(std::string_view text) override;

    bool ZeroAllowed = false;

protected:
    TNazvyFile* table_;
    std::string keyField_;
};

// Accounts of the chart NAZVY13 (the program-wide chart).
class TLookupUcty : public TLookupRedap {
public:
    explicit TLookupUcty(bool zeroAllowed);
};

// Bank accounts of the firm (NAZVY06), live and not blocked. A typed account
// is sought by its two-digit code, as the table keeps it ("3" is 03).
class TLookupUctyD : public TLookupColl {
public:
    TLookupUctyD();
    bool CheckKey(std::string_view text) override;
    void NameOfKey(std::string_view keyText, std::string& description) override;

    bool ZeroAllowed = false;  // no account (0) passes
};

// Currencies (NAZVY09).
class TLookupMena : public TLookupColl {
public:
    TLookupMena();
    // A currency typed as a number (1 for "01"); 0, the home currency, passes.
    bool CheckKey(std::string_view text) override;
    void NameOfKey(std::string_view keyText, std::string& description) override;
};

// Cash desks (NAZVY08), live and not blocked. A typed desk is sought by its
// two-digit code, as the table keeps it ("3" is 03).
class TLookupPokladna : public TLookupColl {
public:
    TLookupPokladna(std::uint8_t windowColumn, std::uint8_t windowRow);
    bool CheckKey(std::string_view text) override;
    void NameOfKey(std::string_view keyText, std::string& description) override;

    bool ZeroAllowed = false;  // no cash desk (0) passes
};

// Units of measure of the units table.
class TLookupMJ : public TLookupColl {
public:
    explicit TLookupMJ(bool withZero);
    int LayoutValue = 1;  // 1 for at most 10 lines, else 2
};

// VAT kinds 0..n but 6 and 7, named for the period.
class TLookupDPH : public TLookupColl {
public:
    TLookupDPH(int periodCode, int n);
};

// Material groups with a name.
class TLookupMS : public TLookupColl {
public:
    explicit TLookupMS(bool withZero);
};

// Warehouses; starts at the warehouse taken last. In single-plant mode the
// lines and keys hold the centre alone, unless the field takes the whole
// ZZSSS number (wholeNumber), as the document header does.
class TLookupSklad : public TLookupColl {
public:
    TLookupSklad(std::uint8_t windowColumn, std::int32_t keyLen, std::int32_t keyPos,
                 std::uint8_t windowRow, bool wholeNumber = false);
    // The number is taken with or without its leading zeros.
    bool CheckKey(std::string_view text) override;
    void NameOfKey(std::string_view keyText, std::string& description) override;
    void AfterSelect(std::int32_t& index) override;

private:
    bool centreOnly_;
};
// The index of the warehouse taken last (program-wide).
extern std::int32_t LastWarehousePicked;

// Job orders (NAZVY07) of the program-wide job list.
class TLookupZakaz : public TLookupColl {
public:
    TLookupZakaz();
};

// One level of the cost structure.
class TLookupPodStruk : public TLookupColl {
public:
    TLookupPodStruk(std::uint8_t windowColumn, int level, std::uint8_t windowRow);
    ~TLookupPodStruk() override;
    int Compare(Key key1, Key key2) override;
    bool CheckKey(std::string_view text) override;
    void NameOfKey(std::string_view keyText, std::string& description) override;

    int Level;
    bool ZeroAllowed = false;
    bool NameOrder = false;

private:
    std::unique_ptr<TNazvyFile> names_;
};

}  // namespace kavlen
