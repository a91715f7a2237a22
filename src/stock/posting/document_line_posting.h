#pragma once
// Posting one document line, the end of the line dialog's OK: the line goes
// through PostMovement under the document file's update lock; a centre
// transfer (type 80) writes its receiving side (type 40) directly after it in
// the target warehouse.
//
//     std::int32_t recno = isNew ? -1 : line's position;
//     if (!PostDocumentLine(*CardFile, line, old, recno, chainTail, isNew, &transfer)) keep the
//     dialog open;
//
// Outcome. True when everything was written. False when PostMovement refused
// (its message was shown: another station changed the card since the
// checks): then nothing was written and the caller keeps the dialog open on
// the working line. A transfer is both sides or neither: both sides are
// checked on their cards before either is written.
//
// Crash safety. A transfer line is one action of the posting intent
// (posting_intent.h): the line and its receiving side are named in the
// intent before the first write, so a station that dies anywhere in between
// leaves nothing or, once the next station takes the update lock, both
// sides. Walked write by write in posting_crash_test.cpp.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/program/document_record.h"

namespace kavlen {

class TStockCardFile;

// The receiving side of a type-80 line and the target warehouse's card file.
struct TransferReceipt {
    DocumentRecord record{};
    TStockCardFile* cards = nullptr;
};

bool PostDocumentLine(TStockCardFile& file, DocumentRecord& line, const DocumentRecord& oldLine,
                      std::int32_t& recno, std::int32_t predecessor, bool isNew,
                      TransferReceipt* transfer);

// The receiving side of a transfer line: a copy of type 40 into the target
// warehouse whose plant and centre (34, 36) name the source warehouse.
DocumentRecord MakeTransferReceipt(const DocumentRecord& line, int targetWarehouse);

// One raw material of a produced item's recipe.
struct RecipeMaterial {
    std::int32_t warehouse = 0;  // ZZSSS
    std::string item;            // stored item key
    double quantity = 0;
};

// The calls a line makes into subsystems above the stock documents; each is
// "none" until that subsystem installs it.
struct DocumentLineDialogCallTable {
    // Issued invoices and cash sales: the partner's customer prices in the
    // warehouse are collected when a new line opens (true when collected:
    // the customer price list is on); the sale price of a line confirmed
    // with OK is offered to the list.
    std::function<bool(int partner, std::int32_t warehouse)> collectCustomerPrices;
    std::function<void(int partner, std::int32_t warehouse, std::string_view item, double price)>
        storeCustomerPrice;
    // Production by a recipe. When a new line's item is accepted: the job
    // code the line takes from its recipe (the job field then shows it and
    // is not editable), 0 for a production line that issues nothing (the job
    // field is cleared), -1 for any other line.
    std::function<int(const DocumentRecord& line, int characteristic, bool hasCard)> recipeJobCode;
    // When the quantity is left: the stock check of the raw materials; false
    // keeps the dialog on the field (each shortage was shown).
    std::function<bool(const DocumentRecord& line)> checkRawMaterialIssue;
    // The raw materials of a produced item with the quantities of the last
    // check; empty: not produced.
    std::function<std::vector<RecipeMaterial>(const DocumentRecord& line)> recipeMaterials;
    // After posting an outgoing line that delivers no order (an order's
    // coverage goes through the line's TOrderLineLink, order_link.h) the
    // blocking cards of its item follow (the line as it was before the
    // edit; a new line has none).
    std::function<void(const DocumentRecord& line, const DocumentRecord& old, bool isNew)>
        updateBlockingCards;
    // The stock check of an outgoing line: what other customers' blocking
    // cards hold of the item above the balance the line leaves is said (a
    // warning; the line stays accepted).
    std::function<void(const DocumentRecord& line, const DocumentRecord& old, bool isNew,
                       double balance, const std::function<void(std::string_view)>& say)>
        checkBlockings;
    // Goods in packaging: the packaging item (stored key) of a line's item
    // in its warehouse and the pieces per package; false for none.
    std::function<bool(const DocumentRecord& goods, std::string& packagingItem, double& perPackage)>
        goodsInPackaging;
    // After a line was posted (201 new, 200 changed) at a firm with
    // packaging groups: the line reaches its partner's packaging card.
    std::function<void(const DocumentRecord& oldLine, const DocumentRecord& newLine, int command)>
        packagingPost;
};
extern DocumentLineDialogCallTable DocumentLineDialogCalls;

// The consumption document (type 60, flags 0x0801) of a produced line at
// `recno`: one line per material with an amount, chained and numbered from
// 1. At most 255 records: the rest is refused with a message. When nothing
// was posted the document's index entry is deleted again; otherwise its
// number is committed, the produced line's offset 30 takes it and the
// document is released. Returns the document's number, 0 when none.
std::int32_t IssueRecipeMaterials(std::int32_t recno, const DocumentRecord& produced,
                                  const std::vector<RecipeMaterial>& materials);

// The country of origin of a stored line (low three digits of offset 34):
// under the update lock the stored record is read again and only those
// digits change, so that nothing another station wrote since is lost.
void FixLineCountry(std::int32_t recno, int country);

}  // namespace kavlen
