#pragma once
// Posting a document line with everything that follows it: the end of the
// line dialog's OK (TPoriVetaB::CheckWholeRecord, document_line_dialog.h)
// once every field was checked. The steps, in order, and what each writes:
//
//  1. A new line whose item a recipe produces takes the raw materials of the
//     last stock check (LineRecipeMaterials, agendas/recipes/recipe_issue.h)
//     and is marked (kDocMarkB). Writes nothing.
//  2. The order the line delivers (the dialog's TOrderLineLink, opened by
//     OpenDocumentLineOrder, document_order_links.h) plans the coverage the
//     line gives it (PlanCoverage: TReceivedOrderLineLink,
//     orders/received/order_links.h: the order's lines in
//     KVO01<u>.POL, its covered mark in KVO01<u>.IND and the line's blocking
//     card in KVB01<u>.DAT; TSentOrderLineLink,
//     orders/sent/sent_order_coverage.h: the sent order's line in
//     KVO02<u>A.M<mm>). Writes nothing yet.
//  3. An outgoing line that delivers no order plans its blocking cards
//     (PlanBookDocumentLine, orders/blocking_cards/order_stock_hooks.h,
//     KVB01<u>.DAT), asked by the posting under the document file's update
//     lock. Writes nothing yet; a plan that sets no card (none is live for
//     the line) leaves the line a posting without a follow-up.
//  4. The posting: PostDocumentLine, or PostProducedLine with the consumption
//     document (stock/posting/document_line_posting.h, which gives the
//     crash-safe write order): the document file KVD01<u>.M<mm> and its
//     registry, the warehouse's card file KVM<ZZ><SSS>.M<mm> (a transfer's
//     target warehouse's too; a produced line's consumption lines and their
//     series), and the plan of 2 or 3 as the follow-up of the same action
//     of the posting intent (posting_intent.h; the next station completes
//     it through PostingFollowUpCalls, which start-up fills with
//     ApplyOrderPostingFollowUp, orders/sent/posting_follow_up.h, and
//     ApplyPackagingFollowUp).
//     Refused: nothing was written, the promotion mark is cleared and the
//     flow stops here.
//  5. Packaging: at a firm with packaging groups the line reaches its
//     partner's packaging card (KVK0.M<mm>) as a follow-up of the posting's
//     action as well (PlanPackagingFollowUp,
//     agendas/packaging/packaging_journal.h, which says how a dead
//     station's card update is completed), joined with that of 2 or 3.
//  6. What 2 and 3 did not plan follows the posting: the order's coverage
//     (TOrderLineLink::AddCoverage) or, for an outgoing line without an
//     order, its blocking cards (BookDocumentLine,
//     orders/blocking_cards/order_stock_hooks.h);
//     a planned coverage only brings the order's covered mark up to date
//     (UpdateCoveredFlag).
//  7. The sale price goes to the customer's price list when the dialog
//     collected it (OfferCustomerPriceUpdate, partners/prices/customer_prices.h,
//     KVCEN.ODB, after the user's answer).
//  8. The batch becomes the item's detail text (TItemSpecFile::PutSpec,
//     stock/documents/note_files.h, KS3MSD.Dat).
//  9. Shelf mode "dodavatel": the supplier in the shelf field of a new card
//     delivers the item (StoreItemSupplier, stock/documents/item_partner_file.h,
//     KS3M03.DAT).
//
// Outside this flow: the customer display follows the running total while
// the fields change (the dialog's UpdateLineNotes, DisplaySaleTotal), and a
// document that puts small assets into use takes the month's asset movements
// over when its lines window closes (RunDocumentLinesWindow). The lines
// list takes the posted line in at the record it went to
// (TSeznamB_::TakeIn, document_lines.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/program/document_record.h"
#include "stock/posting/document_line_posting.h"

namespace kavlen {

class TOrderLineLink;
class TStockCardFile;

struct LinePosting {
    DocumentRecord& line;       // as entered; posted: as the file holds it
    const DocumentRecord& old;  // the line before the edit (a new line: none)
    bool isNew = false;
    std::int32_t& recno;                  // -1 for a new line; the record posted
    std::int32_t predecessor = -1;        // a new line is chained after it
    TransferReceipt* transfer = nullptr;  // type 80: the receiving side
    TOrderLineLink* order = nullptr;      // the order the line delivers, held
    bool keepPromotion = false;           // the line keeps its promotion price
    bool offerCustomerPrice = false;      // the partner's price list was collected
    std::optional<std::string> batch;     // the batch field, when open
    bool writeItemSupplier = false;       // a new card's supplier was entered (shelf mode 3)
};

// Steps 1 to 9 above on `cards`, the line's warehouse. False when the
// posting refused (its message was shown): nothing was written.
bool PostLineWithFollowUps(TStockCardFile& cards, LinePosting& posting);

// Cancelling a posted line with everything that follows it: a deleted line
// of the lines window (TSeznamB_::ConfirmDelete, document_lines.h). The
// steps, in order, and what each writes:
//
//  1. The order the line delivered (`order`, held with status 0) plans the
//     coverage it loses (PlanRemoval: the order's lines, its covered mark
//     and the line's blocking card, as in step 2 of the posting); a line of
//     no order plans giving its blocking card back (PlanReleaseDeletedLine,
//     orders/blocking_cards/order_stock_hooks.h, KVB01<u>.DAT). Asked under
//     the document file's update lock. Writes nothing yet.
//  2. The partner's packaging card gives the line back (PlanPackagingFollowUp,
//     agendas/packaging/packaging_journal.h, KVK0.M<mm>), joined with 1.
//  3. The cancellation: CancelDocumentLine (stock/posting/document_line_posting.h):
//     202 on the document file KVD01<u>.M<mm> and the card file
//     KVM<ZZ><SSS>.M<mm>, with the plans of 1 and 2 as the follow-up of the
//     same action of the posting intent (PostingFollowUpCalls, posting_intent.h).
//     Refused: nothing was written and the flow stops here.
//  4. What 1 did not plan follows the cancellation: the order's coverage
//     (TOrderLineLink::RemoveCoverage) or the blocking card
//     (ReleaseDeletedLine); a planned coverage only brings the order's
//     covered mark up to date (UpdateCoveredFlag).
//
// `planOrder` false: the order's coverage is taken back after the
// cancellation (step 4; a transfer line, whose receiving side was reversed
// on its own). False when the posting refused.
bool CancelLineWithFollowUps(TStockCardFile& cards, const DocumentRecord& line, std::int32_t recno,
                             TOrderLineLink* order, bool planOrder = true);

}  // namespace kavlen
