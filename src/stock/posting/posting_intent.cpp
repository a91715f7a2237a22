#include "stock/posting/posting_intent.h"

#include "core/program/business_predicates.h"

#include <cstring>
#include <memory>

#include "base/messages/message_box.h"
#include "core/program/business_predicates.h"
#include "core/program/movement_type_codes.h"
#include "core/program/working_period.h"
#include "platform/file_handle.h"
#include "platform/windows_error.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_index.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/document_series.h"
#include "stock/posting/card_recalculation.h"
#include "stock/posting/document_line_posting.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"
#include "stock/posting/whole_item_transfer.h"

namespace kavlen {

namespace {

constexpr char kMagic[4] = {'K', 'V', 'P', 'J'};
constexpr std::int64_t kStepOffset = sizeof(PostingIntentHeader);
constexpr std::int64_t kActionOffset = kStepOffset + sizeof(PostingStep);
constexpr std::size_t kMaxPlans = 512;
constexpr std::int32_t kMaxFollowUp = 1 << 16;

// This station's picture of the intent it writes.
struct Intent {
    PostingIntentHeader header{};
    PostingStep step{};
    DocumentRecord actionHeader{};
    std::vector<PostingPlan> plans;
    std::string followUp;
};
Intent Current;

std::string IntentName(TDocumentFile& documents) {
    return PostingIntentFileName(documents.FileName());
}

void Check(const std::string& name, int result) {
    if (result != kNoError) FatalIOError(name, result);
}

// A hold of the update lock keeps all the intent file's bytes locked from
// its first use of the file until the hold ends. Only the holder writes the
// file and no station locks its bytes otherwise, so the lock is had at once;
// with it the hold's reads and writes need no question about other stations'
// locks. A station that reads the intent outside the lock meanwhile meets it
// (PostingLeftInFlight). A lock not had leaves those questions as they were.
void HoldIntentBytes(TDocumentFile& documents, FileHandle& file) {
    if (documents.Lock && file.IsOpen() && !documents.Lock->IntentHeld)
        documents.Lock->IntentHeld = file.Lock(0, kShareLockBase) == kNoError;
}

// The handle through which the intent is read and written: under the update
// lock the one the document file keeps open from its first use on (its bytes
// locked for the hold), else `own`. Only the holder of the update lock writes
// the intent, so the kept handle sees the file every write would open afresh.
FileHandle& IntentHandle(TDocumentFile& documents, FileHandle& own) {
    if (!documents.Lock) return own;
    FileHandle& kept = documents.PostingIntent;
    HoldIntentBytes(documents, kept);
    return kept;
}

// Opens the intent file `name` into `file`: where the last hold of the update
// lock found it, else (or when it is no longer there) by its name.
int OpenIntent(TDocumentFile& documents, FileHandle& file, const std::string& name) {
    constexpr int kMode = kOpenReadWrite | kShareDenyNone;
    if (!documents.Lock) return file.Open(name, kMode);
    UpdateLockPlaces& places = documents.Lock->Places;
    if (places.intentName == name && !places.intentHost.empty()) {
        const int rc = file.OpenHost(places.intentHost, kMode, false);
        if (rc == kNoError) HoldIntentBytes(documents, file);
        if (rc != kErrorFileNotFound && rc != kErrorPathNotFound) return rc;
    }
    places.intentName = name;
    places.intentHost.clear();
    const int rc = file.Open(name, kMode);
    if (rc == kNoError) HoldIntentBytes(documents, file);
    return rc;
}

// One write at `offset`, through the file as opened for the update lock's
// hold (or opened, written and closed without the lock).
void WriteIntent(TDocumentFile& documents, std::int64_t offset, const void* data,
                 std::size_t count) {
    const std::string name = IntentName(documents);
    FileHandle own;
    FileHandle& file = IntentHandle(documents, own);
    // Made when not there yet, never emptying one another station made meanwhile.
    if (!file.IsOpen() && OpenIntent(documents, file, name) != kNoError) {
        Check(name, file.OpenAlways(name, kOpenReadWrite | kShareDenyNone));
        HoldIntentBytes(documents, file);
    }
    Check(name, file.Write(offset, data, count));
}

void MarkInFlight() {
    std::memcpy(Current.header.magic, kMagic, sizeof kMagic);
}

bool ReadAt(FileHandle& file, std::int64_t offset, void* into, std::size_t count) {
    std::size_t done = 0;
    return file.Read(offset, into, count, &done) == kNoError && done == count;
}

// The intent of the file; false when it is clear, missing or unreadable.
bool ReadIntent(TDocumentFile& documents, Intent& intent) {
    FileHandle own;
    FileHandle& file = IntentHandle(documents, own);
    if (!file.IsOpen() && OpenIntent(documents, file, IntentName(documents)) != kNoError)
        return false;
    if (!ReadAt(file, 0, &intent.header, sizeof intent.header)) return false;
    if (std::memcmp(intent.header.magic, kMagic, sizeof kMagic) != 0) return false;
    if (intent.header.stepActive && !ReadAt(file, kStepOffset, &intent.step, sizeof intent.step))
        return false;
    if (intent.header.action == 0) return true;
    if (intent.header.planCount > kMaxPlans) return false;
    if (!ReadAt(file, kActionOffset, &intent.actionHeader, sizeof intent.actionHeader))
        return false;
    intent.plans.resize(intent.header.planCount);
    const std::int64_t plansAt = kActionOffset + static_cast<std::int64_t>(sizeof(DocumentRecord));
    if (!intent.plans.empty() &&
        !ReadAt(file, plansAt, intent.plans.data(), intent.plans.size() * sizeof(PostingPlan)))
        return false;
    const std::int32_t size = intent.header.followUpSize;
    if (size < 0 || size > kMaxFollowUp) return false;
    intent.followUp.assign(static_cast<std::size_t>(size), '\0');
    return size == 0 ||
           ReadAt(file,
                  plansAt + static_cast<std::int64_t>(intent.plans.size() * sizeof(PostingPlan)),
                  intent.followUp.data(), intent.followUp.size());
}

// The card file of a warehouse: the station's own when it is that one.
struct CardsOf {
    explicit CardsOf(std::string_view warehouse) {
        if (CardFile && CardWarehouse == warehouse) {
            file = CardFile.get();
            return;
        }
        own = NewKeyedCardFileObject(warehouse);
        file = own.get();
    }
    ~CardsOf() {
        if (own) own->Done();
    }
    CardsOf(const CardsOf&) = delete;
    CardsOf& operator=(const CardsOf&) = delete;
    TStockCardFile* file = nullptr;
    std::unique_ptr<TStockCardFile> own;
};

// The same record but for its links and its price: an issue's own posting
// re-prices it along the card's chain, so a planned issue that is done
// stands in the file at another price than planned.
bool SameBytes(DocumentRecord a, DocumentRecord b) {
    a.cardLink = b.cardLink = -1;
    a.documentLink = b.documentLink = -1;
    a.unitPrice = b.unitPrice = 0.0L;
    a.amount = b.amount = 0.0L;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The document file shows the planned posting done.
bool PlanDone(TDocumentFile& documents, const PostingPlan& plan) {
    if (plan.recno < 0 || plan.recno >= documents.RecordCount()) return false;
    DocumentRecord stored{};
    documents.ReadRecordInto(plan.recno, stored);
    if (plan.op == kOpCancel)
        return (static_cast<std::uint16_t>(stored.flags) & kDocCancelled) != 0;
    const DocumentRecord posted = RecordAsPosted(plan.record, plan.op);
    if (!SameBytes(stored, posted)) return false;
    // A line changed in its price alone (extra costs spread over a receipt)
    // is done only at its new price; an issue's price is the card's. Posting
    // a changed line again changes nothing more.
    if (plan.op == kOpReplace && !IsIssueMovement(posted.movementType))
        return stored.unitPrice.ToDouble() == posted.unitPrice.ToDouble() &&
               stored.amount.ToDouble() == posted.amount.ToDouble();
    return true;
}

void RedoStep(TDocumentFile& documents, const PostingStep& step) {
    if (!step.cardEffect) {
        TStockCardFile none;
        ExecutePosting(documents, none, step, true, false);
        return;
    }
    CardsOf cards(step.warehouse.View());
    if (!cards.file) return;
    const bool locked = cards.file->HoldsWholeLock();
    if (!locked) cards.file->LockWhole();
    ExecutePosting(documents, *cards.file, step, true, locked);
}

void RunPlan(const PostingPlan& plan) {
    CardsOf cards(plan.warehouse.View());
    if (!cards.file) return;
    PostingStep step;
    PreparePosting(*cards.file, plan.record, plan.recno, plan.previous, plan.op, false, step);
    CommitPosting(*cards.file, step);
}

// What an action does after its postings.
void FinishAction(TDocumentFile& documents, PostingAction action, std::int32_t number,
                  const DocumentRecord& header, const std::vector<PostingPlan>& plans,
                  std::string_view followUp) {
    ApplyPostingFollowUp(followUp);
    if (action == PostingAction::kRebuildCard) {
        for (const PostingPlan& plan : plans) {
            CardsOf cards(plan.warehouse.View());
            if (cards.file) RebuildCardFromLines(*cards.file, plan.record.item.View());
        }
        return;
    }
    if (action == PostingAction::kProduction) {
        FinishProduction(documents, header);
        return;
    }
    if (action != PostingAction::kCancelDocument) return;
    const int p = documents.PositionOfDocument(number);
    if (p >= 0) documents.DeleteDocumentAt(p);
    ReleaseDocumentNumber(header);
}

bool Recovering = false;

void CancelAbandonedTransfer(TDocumentFile& documents, const OpenTransferSlot& slot);

}  // namespace

std::string PostingIntentFileName(const std::string& documentFileName) {
    return DocumentSideFileName(documentFileName, "J");
}

void BeginPostingStep(TDocumentFile& documents, const PostingStep& step) {
    MarkInFlight();
    Current.header.stepActive = 1;
    Current.step = step;
    char buffer[sizeof(PostingIntentHeader) + sizeof(PostingStep)];
    std::memcpy(buffer, &Current.header, sizeof Current.header);
    std::memcpy(buffer + sizeof Current.header, &Current.step, sizeof Current.step);
    WriteIntent(documents, 0, buffer, sizeof buffer);
}

void EndPostingStep(TDocumentFile& documents) {
    Current.header.stepActive = 0;
    if (Current.header.action == 0) Current.header = PostingIntentHeader{};
    WriteIntent(documents, 0, &Current.header, sizeof Current.header);
}

PostingFollowUpCallTable PostingFollowUpCalls;

namespace {
constexpr char kJoinedMagic[4] = {'K', 'V', 'P', 'B'};
}  // namespace

std::string JoinPostingFollowUps(std::string_view first, std::string_view second) {
    if (first.empty()) return std::string(second);
    if (second.empty()) return std::string(first);
    std::string joined(kJoinedMagic, sizeof kJoinedMagic);
    for (const std::string_view part : {first, second}) {
        const auto size = static_cast<std::int32_t>(part.size());
        joined.append(reinterpret_cast<const char*>(&size), sizeof size);
        joined.append(part);
    }
    return joined;
}

namespace {

// One part of a follow-up: the packaging's when it is the packaging's, else
// the orders'.
void ApplyFollowUpPart(std::string_view bytes) {
    if (PostingFollowUpCalls.applyPackaging && PostingFollowUpCalls.applyPackaging(bytes)) return;
    if (PostingFollowUpCalls.applyOrders) PostingFollowUpCalls.applyOrders(bytes);
}

}  // namespace

void ApplyPostingFollowUp(std::string_view bytes) {
    if (bytes.empty()) return;
    if (bytes.size() < sizeof kJoinedMagic ||
        std::memcmp(bytes.data(), kJoinedMagic, sizeof kJoinedMagic) != 0) {
        ApplyFollowUpPart(bytes);
        return;
    }
    bytes.remove_prefix(sizeof kJoinedMagic);
    while (bytes.size() >= sizeof(std::int32_t)) {
        std::int32_t size = 0;
        std::memcpy(&size, bytes.data(), sizeof size);
        bytes.remove_prefix(sizeof size);
        if (size < 0 || static_cast<std::size_t>(size) > bytes.size()) return;  // damaged
        ApplyFollowUpPart(bytes.substr(0, static_cast<std::size_t>(size)));
        bytes.remove_prefix(static_cast<std::size_t>(size));
    }
}

void BeginPostingAction(TDocumentFile& documents, PostingAction action,
                        const DocumentRecord& header, const std::vector<PostingPlan>& plans,
                        std::string_view followUp) {
    Current = Intent{};
    MarkInFlight();
    Current.header.action = static_cast<std::uint8_t>(action);
    Current.header.planCount = static_cast<std::uint16_t>(plans.size());
    Current.header.number = header.number;
    Current.actionHeader = header;
    Current.plans = plans;
    Current.followUp = followUp;
    Current.header.followUpSize = static_cast<std::int32_t>(followUp.size());
    std::string buffer(static_cast<std::size_t>(kActionOffset) + sizeof(DocumentRecord) +
                           plans.size() * sizeof(PostingPlan) + followUp.size(),
                       '\0');
    std::memcpy(buffer.data(), &Current.header, sizeof Current.header);
    std::memcpy(buffer.data() + kActionOffset, &header, sizeof header);
    if (!plans.empty())
        std::memcpy(buffer.data() + kActionOffset + sizeof header, plans.data(),
                    plans.size() * sizeof(PostingPlan));
    if (!followUp.empty())
        std::memcpy(
            buffer.data() + kActionOffset + sizeof header + plans.size() * sizeof(PostingPlan),
            followUp.data(), followUp.size());
    WriteIntent(documents, 0, buffer.data(), buffer.size());
}

bool PostingIntentInFlight() {
    return std::memcmp(Current.header.magic, kMagic, sizeof kMagic) == 0;
}

void EndPostingAction(TDocumentFile& documents) {
    Current = Intent{};
    WriteIntent(documents, 0, &Current.header, sizeof Current.header);
}

void CompleteInterruptedPosting(TDocumentFile& documents) {
    if (Recovering || !DocumentFile || &documents != DocumentFile.get()) return;
    if (documents.Month != WorkingPeriod.MonthText || documents.Year != WorkingPeriod.YearText2)
        return;
    // Nothing of this station can be in flight when it takes the lock anew:
    // an update stopped by an error has left its intent in the file only.
    Current = Intent{};
    Recovering = true;
    // The station's own stash stays its own, whatever the completion moves.
    struct Reset {
        StockCardRecord stash = CardStash();
        ~Reset() {
            Recovering = false;
            LoadCardStash(stash);
        }
    } reset;
    Intent left;
    const bool inFlight = ReadIntent(documents, left);
    if (inFlight) {
        if (left.header.stepActive) RedoStep(documents, left.step);
        // The steps that follow keep the action's header in the file.
        Current = left;
        Current.header.stepActive = 0;
    }
    // The whole-item transfers that stations gone left open, before an
    // action's remaining postings: a cancelled document's 83 takes its card
    // back from the stash its station kept.
    ForEachAbandonedTransfer(
        documents, [&](const OpenTransferSlot& slot) { CancelAbandonedTransfer(documents, slot); });
    if (!inFlight) return;
    const auto action = static_cast<PostingAction>(left.header.action);
    if (action != PostingAction::kNone) {
        // The action's postings go on from where it stopped, each with its
        // own intent; the action's stays until all are done.
        if (action != PostingAction::kRebuildCard)
            for (const PostingPlan& plan : left.plans)
                if (!PlanDone(documents, plan)) RunPlan(plan);
        FinishAction(documents, action, left.header.number, left.actionHeader, left.plans,
                     left.followUp);
    }
    EndPostingAction(documents);
}

bool CompletingInterruptedPosting() {
    return Recovering;
}

namespace {

// An open transfer whose station is gone: finished when its document has a
// live 43, else its 83 is cancelled with the stash the slot kept, as a
// completed posting (the stash of this station stays untouched).
void CancelAbandonedTransfer(TDocumentFile& documents, const OpenTransferSlot& slot) {
    if (slot.recno < 0 || slot.recno >= documents.RecordCount()) return;
    DocumentRecord issue{};
    documents.ReadRecordInto(slot.recno, issue);
    if (issue.number != slot.number || issue.movementType != kMovementWholeItemTransferIssue ||
        (static_cast<std::uint16_t>(issue.flags) & kDocCancelled) != 0)
        return;
    if (DocumentHasLiveWholeItemReceipt(documents, slot.number)) return;
    CardsOf cards(slot.warehouse.View());
    if (!cards.file) return;
    PostingStep step;
    PreparePosting(*cards.file, issue, slot.recno, -1, kOpCancel, false, step);
    step.stash = slot.stash;
    BeginPostingStep(documents, step);
    ExecutePosting(documents, *cards.file, step, true, false);
    EndPostingStep(documents);
}

}  // namespace

bool PostingLeftInFlight(const std::string& documentFileName) {
    FileHandle file;
    if (file.Open(PostingIntentFileName(documentFileName), kOpenRead | kShareDenyNone) != kNoError)
        return false;
    PostingIntentHeader header;
    std::size_t done = 0;
    const int rc = file.Read(0, &header, sizeof header, &done);
    // Locked: a station holds the update lock and may be writing it; taken
    // for in flight, which keeps every hold mark.
    if (rc == kErrorSharingViolation) return true;
    return rc == kNoError && done == sizeof header &&
           std::memcmp(header.magic, kMagic, sizeof kMagic) == 0;
}

void InstallPostingCalls() {
    DocumentFileCalls.completeInterruptedPosting = [](TDocumentFile& documents) {
        CompleteInterruptedPosting(documents);
    };
    // What the update lock completes: a posting in flight, and as well a
    // whole-item transfer whose station died between its two halves, so
    // that opening the month's documents repairs that too.
    DocumentFileCalls.postingInFlight = [](const std::string& documentFileName) {
        return PostingLeftInFlight(documentFileName) || AbandonedTransferLeft(documentFileName);
    };
}

}  // namespace kavlen
