#pragma once
// Month document files of sales for the report tests: documents of a
// movement type for a customer, each record a line of an item.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"
#include "stock/documents/document_index.h"
#include "stock/documents/document_test_support.h"

namespace kavlen::testing {

// Alphanumeric item keys shown in ten places.
inline void UseTextItemKeys() {
    ItemKeyConfig.overrideKeyType = 2;
    WorkingPeriod.ItemKeyType = 2;
    ItemKeyConfig.itemCodeMask = "$$$$$$$$$$";
}

// A document of `type` for customer `firm`: its records (the first the
// header), each a line of an item with its quantity and sale price.
struct DocLine {
    const char* item;
    double quantity, price;
    std::uint16_t flags = kDocMovement;
    std::int32_t warehouse = 1001;
};
struct Doc {
    std::int32_t number;
    int type;
    std::int16_t firm;
    int dayMonth;
    std::vector<DocLine> lines;
};

// The records of the documents as the month's file holds them from record
// `first` on.
inline std::vector<DocumentRecord> DocumentRecords(const std::vector<Doc>& docs,
                                                   std::int32_t first = 0) {
    std::vector<DocumentRecord> records;
    for (const Doc& d : docs) {
        for (std::size_t i = 0; i < d.lines.size(); ++i) {
            DocumentRecord r = Movement(d.number, i == 0 ? 1 : 2, d.type, d.lines[i].warehouse);
            r.flags = static_cast<std::int16_t>(d.lines[i].flags);
            r.firm = d.firm;
            r.dayMonth = static_cast<std::int16_t>(d.dayMonth);
            r.item = TextToItemKey(d.lines[i].item, ItemKeyType());
            r.name.Assign(std::string("Zbozi ") + d.lines[i].item);
            r.quantity = d.lines[i].quantity;
            r.salePrice = d.lines[i].price;
            r.unitPrice = d.lines[i].price / 2;
            r.vatRateCode = 5;
            r.unit = 1;
            r.cardLink = -1;
            r.documentLink =
                i + 1 < d.lines.size() ? first + static_cast<std::int32_t>(records.size()) + 1 : -1;
            records.push_back(r);
        }
    }
    return records;
}

// The month's document file of a station letter: made anew, or with the
// documents added after the records it holds.
inline void WriteDocuments(const std::string& letter, const std::string& month,
                           const std::vector<Doc>& docs, bool append = false) {
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    const std::string file = DocumentFileName(month, WorkingPeriod.YearText2, letter);
    // An index of an earlier file would hide the documents written now.
    std::filesystem::remove(HostPath(DocumentIndexFileName(file)));
    const std::int32_t first =
        append && std::filesystem::exists(HostPath(file))
            ? static_cast<std::int32_t>(std::filesystem::file_size(HostPath(file)) /
                                        sizeof(DocumentRecord))
            : 0;
    std::ofstream out(HostPath(file),
                      std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    for (const DocumentRecord& r : DocumentRecords(docs, first))
        out.write(reinterpret_cast<const char*>(&r), sizeof r);
}

}  // namespace kavlen::testing
