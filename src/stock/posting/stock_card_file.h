#pragma once
// TStockCardFile: the stock cards of one warehouse and month,
// KVM<ZZ><SSS>.M<mm> in the year's data directory.
//
// On disk an indexed file (TIndexedFile) of 229-byte StockCardRecords keyed
// by the stored item key, block factor 50: 233-byte slots, slot 0 the
// StockCardFileHeader (the engine's 14 bytes, then month at 14 and the
// two-digit year at 16). Key order is plain, or the packed-key order for
// radix keys (key type 3).
//
//     OpenCardFile("00/001");                    // program-wide, working period
//     CardFile->ReadCard(item);                  // new card when absent
//     ... CardFile->Card ...
//
// Stations. Every station opens the file shared. A card changes only under
// the file's update lock (LockWhole), which a posting takes after the
// document file's update lock (movement_posting.h). Reads take no lock.
//
// Failures. Any engine error ends the program through ErrorNotify with a
// message naming the warehouse and the period; a header whose period is not
// the one asked for is error -100. A constructor asked for exclusive use of a
// file another station holds shows "používány jinou stanicí" and fails.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/numbers/stock_card_record.h"
#include "base/storage/indexed_file.h"

namespace kavlen {

inline constexpr std::int32_t kCardRecLen = 229;
inline constexpr std::int32_t kCardBlockFactor = 50;
inline constexpr std::int32_t kCardPeriodDiffers = -100;

class TCardNameIndex;

class TStockCardFile : public TIndexedFile {
public:
    enum class OpenMode { kSequential, kKeyed, kNew };
    TStockCardFile();
    ~TStockCardFile() override;

    // Init / InitKeyed / InitNew. False when the file was in use with the
    // exclusive-share open mode (reported) or did not open.
    bool Init(std::string_view warehouse, std::string_view month, std::string_view year);
    bool InitKeyed(std::string_view warehouse, std::string_view month, std::string_view year);
    bool InitNew(std::string_view warehouse, std::string_view month, std::string_view year);

    bool IsActive(const void* record) override;
    void SetActive(void* record, bool active) override;
    void Done() override;
    void ErrorNotify(std::int32_t code) override;
    void ClearBuffer();
    void InitNewCard();

    void ReadCard(std::string_view item);
    void ReadCardAt(std::int32_t logical);
    bool IsWarehouse(int number) const;
    const std::string& FileNameText() const { return FileName(); }
    void SetHeaderPeriod(int year, int month);
    bool CardIsActive() const { return (Card.flags & 1) != 0; }
    bool IsEmptyCard() const;
    double IssueValue() const;
    double ResidualValue() const;
    double CardVatPercent() const;
    void SetCardLimits(double minimum, double maximum);
    bool HasLiveRenumberReceipt();
    bool NextFreeItemNumber(std::string& text, int length);
    void CheckOrderAndSum(bool activeOnly, double& total);
    std::int32_t FindCardPosition(std::string_view item, bool byName);

    // --- the name index (card_indexes.cpp)
    void EnsureNameIndex();
    void CloseNameIndex();
    std::int32_t NameIndexCount();
    void ReadCardByPosition(std::int32_t n, StockCardRecord& buffer, bool byName);
    std::string ItemKeyAtNamePosition(std::int32_t n);
    std::int32_t CardListPosition(const StockCardRecord& card, bool byName);
    std::int32_t FindByName(std::string_view text);
    void UpdateNameIndex(const StockCardRecord& oldCard, const StockCardRecord& newCard,
                         bool existed);

    std::string Warehouse;  // ZZ/SSS
    std::string MonthText;  // two digits
    std::string YearText;   // two digits
    std::int32_t MonthNo = 0;
    StockCardFileHeader Header{};
    bool Found = false;
    std::unique_ptr<TCardNameIndex> NameIndex;
    StockCardRecord Card{};

private:
    bool Construct(OpenMode mode, std::string_view warehouse, std::string_view month,
                   std::string_view year);
};

// "Karty ze skladu wh CR období mm.yy CR používány jinou stanicí" in an error box.
void ReportCardFileInUse(std::string_view warehouse, std::string_view month, std::string_view year);

// --- the program-wide card file
extern std::unique_ptr<TStockCardFile> CardFile;
extern std::string CardWarehouse;  // the current warehouse of the cards, ZZ/SSS
// The warehouse, month and year texts of the card file constructed last.
extern std::string LastCardWarehouse, LastCardMonth, LastCardYear;

// The main window's caption, named after the warehouse when a card file
// opens; empty does nothing.
// UI service: the main window's caption (shell/installers/service_slot_calls.cpp).
struct CardFileCallTable {
    std::function<void()> refreshCaption;
};
extern CardFileCallTable CardFileCalls;

// CardFile is the warehouse's card file of the working month, open for keyed access.
bool CardFileOpenFor(std::string_view warehouse);
bool OpenCardFile(std::string_view warehouse);
bool OpenCardFileOfWarehouse(int number);
bool ReadStockCard(int warehouseNumber, std::string_view item);
bool LookupStockItem(std::string_view item, int warehouseNumber, int nameLength, std::string& name,
                     int& unit, double& averagePrice, double& balance);
void CloseCardFile();
void CloseCardFileAndDropNameIndexes();
std::unique_ptr<TStockCardFile> NewCardFileObject(std::string_view warehouse);
// The same opened for keyed access (ReadCard, postings).
std::unique_ptr<TStockCardFile> NewKeyedCardFileObject(std::string_view warehouse);
void CreateStockCardFile(std::string_view warehouse, std::string_view month, std::string_view year);
void CreateCardFileOfWarehouse(int n, std::string_view month, std::string_view year);
bool StockCardFileExists(std::string_view warehouse, std::string_view month, std::string_view year);
// The card of an item (text as displayed) in warehouse ZZSSS for the period
// given by its month and two-digit year texts, read from a file of its own
// (the open card file stays as it is); false when the card file or the card
// is missing.
bool ReadStockCardOfPeriod(int warehouse, std::string_view item, std::string_view month,
                           std::string_view year, StockCardRecord& card);
// Walks the live cards of the warehouse (ZZ/SSS) of the working period in
// card order from the first whose key is not below `fromItem` (text as
// displayed; empty: from the first card) while `visit` answers true, in a
// file of its own. False when the card file is missing.
bool WalkWorkingStockCards(std::string_view warehouse, std::string_view fromItem,
                           const std::function<bool(const StockCardRecord& card)>& visit);

}  // namespace kavlen
