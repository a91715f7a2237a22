#pragma once
// The suppliers' goods: for each supplier the stock items it delivers,
// warehouse by warehouse, with volume, alcohol percentage and EAN, kept in
// the links of KS3M03.DAT (ItemPartnerRecord, stock/documents/item_partner_file.h).
//
//     TDodavatele suppliers;           // one line per supplier with a live link
//     TZbozi goods("  12", suppliers); // its live links, ordered by item name
//     goods.TakeIn(&edit);             // stores key 0012 + 01005 + item
//
// The file (stock/documents/item_partner_file.h) and the stock cards belong
// to the stock side, which this module reads directly. Reads and stores go
// through the indexed file's own sharing; a deleted link stays with
// active byte 0 until the list closes and rebuilds the file, which the
// rebuild skips while another station holds it open.
//
// The turnover of one supplier (SupplierTurnoverReport) sums, per item over
// every warehouse of its goods, the year-to-date purchases and sales of the
// cards and takes the quantities of the working month and the month before
// it, each within its own year.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/access_collection.h"
#include "base/numbers/item_partner_record.h"
#include "base/numbers/real48.h"
#include "base/numbers/stock_card_record.h"
#include "base/text/short_string.h"
#include "print/report_run.h"

namespace kavlen {

class TIndexedFile;

#pragma pack(push, 1)
// The goods dialog's buffer.
struct SupplierGoodsEditRecord {
    std::int32_t warehouse;  // ZZSSS
    ShortString<15> item;    // as displayed
    std::uint16_t volume;    // ml
    Real48 alcohol;          // percent
    ShortString<13> ean;
};

// A record of the turnover report's work file.
struct SupplierTurnoverRecord {
    ShortString<15> item;  // 0
    std::int32_t period;   // 16: year * 100 + month
    ShortString<30> name;  // 20
    std::uint16_t unit;    // 51
    Real48 purchases1;     // 53: slot 1
    Real48 purchases2;     // 59: slot 2
    Real48 sales1;         // 65
    Real48 sales2;         // 71
    Real48 averagePrice;   // 77
    Real48 balance;        // 83
};
#pragma pack(pop)
static_assert(sizeof(SupplierTurnoverRecord) == 89, "the turnover work record");

// Supplier number as the list shows it: 4 characters, blanks in front.
std::string SupplierNumberText(int supplier);
// "0012" from "  12".
std::string SupplierPrefix(std::string_view numberText);
// The key of a goods record: prefix, warehouse in 5 digits, item, cut to 24.
std::string SupplierGoodsKey(std::string_view prefix, int warehouse, std::string_view item);

// The supplier list: "  12  12345678  Name" per supplier, by name.
class TDodavatele : public TAccessCollection {
public:
    TDodavatele();
    ~TDodavatele() override;

    int Compare(Key key1, Key key2) override;
    void FreeItem(Item item) override;
    void GetText(std::int32_t index, std::string& line) override;
    void SetNew(void* record) override;
    void TakeIn(void* record) override;
    bool SearchText(std::string_view text) override;
    std::int32_t RecordSize() override { return sizeof(std::int32_t); }

    void AddSupplier(int supplier);
    const std::string& Line(std::int32_t index) const { return *ItemAt<std::string>(index); }
    // The line whose company number (characters 7-14) is exactly `ico`; -1 when none.
    std::int32_t FindCompanyNumber(std::string_view ico) const;
    TIndexedFile* File() const { return file_.get(); }

private:
    std::unique_ptr<TIndexedFile> file_;
};

// The goods of one supplier: "ZZSSS" + item (15) + card name (30) per live link.
class TZbozi : public TAccessCollection {
public:
    TZbozi(std::string_view numberText, TIndexedFile* file);
    ~TZbozi() override;

    int Compare(Key key1, Key key2) override;
    void FreeItem(Item item) override;
    void GetText(std::int32_t index, std::string& line) override;
    bool ConfirmDelete(void* record) override;
    void SetNew(void* record) override;
    void TakeIn(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    // The line's warehouse and item, with the record's volume, alcohol and EAN when found.
    void GetRecord(std::int32_t index, void* record) override;
    bool SearchText(std::string_view text) override;
    std::int32_t RecordSize() override { return sizeof(SupplierGoodsEditRecord); }

    const std::string& Line(std::int32_t index) const { return *ItemAt<std::string>(index); }
    void BuildKey(const SupplierGoodsEditRecord& edit);
    void AddGoodsLine();

    std::string Prefix;
    int ItemNameLength = 30;
    ItemPartnerRecord Record{};
    bool Found = false;

private:
    // The key of the line taken out for an edit: a changed warehouse or item
    // leaves it inactive when the edit is taken in.
    std::string editedKey_;
    TIndexedFile* file_;
};

// The turnover of one supplier's goods (command 204).
class SupplierTurnoverReport : public TDataReport {
public:
    SupplierTurnoverReport(int supplier, TZbozi& goods);
    void PrepareData() override;
    void ReadRecord() override;
    bool AtEnd() override { return next_ >= records_.size(); }
    std::int32_t RecordCount() override { return static_cast<std::int32_t>(records_.size()); }
    void PrintRecord() override;

    // The merged lines in print order, after PrepareData.
    const std::vector<SupplierTurnoverRecord>& Records() const { return records_; }

private:
    void Fill(int month, int year, int slot);
    TZbozi& goods_;
    std::vector<SupplierTurnoverRecord> records_;
    std::size_t next_ = 0;
    SupplierTurnoverRecord current_{};
};

}  // namespace kavlen
