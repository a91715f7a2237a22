#include "orders/received/received_orders.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/files/file_helpers.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/data_file_names.h"
#include "core/program/exchange_rate.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "core/semaphore_file.h"
#include "orders/blocking_cards/blocking_card_list.h"
#include "orders/received/order_lines.h"
#include "partners/partner_register.h"
#include "platform/file_handle.h"
#include "platform/file_search.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

TObjednavky* ReceivedOrders = nullptr;

std::string OrderReferenceOfKey(int yy, std::string_view key) {
    return OrderReferenceText(yy, OrderKeyNumber(key));
}

// ---------------------------------------------------------------- the list

TObjednavky::TObjednavky(int yy, bool takeInBatches)
    : TAccessCollectionF(nullptr, kAccessNoLoad), yy_(yy) {
    file_ = OpenOrderFile(yy).release();
    File = file_;
    OwnsFile = true;
    RecordLocking = true;
    ItemName = "Objednávku;ji"_kam;
    CreateCache(50);
    const bool alone = StaleLockClearFlag() != 0;
    std::vector<std::string> unfinished;
    if (alone) unfinished_ = &unfinished;
    LoadKeys(alone);
    unfinished_ = nullptr;
    if (alone) UndoUnfinishedTakeIns(*this, unfinished);
    if (!takeInBatches) return;
    const std::string dir = YearDataDir(IntToStrZero(yy, 2));
    const std::string batch = OrderBatchFileName();
    const std::string base = dir + batch.substr(0, batch.size() - 4);
    const bool waiting =
        FileFound(dir + batch) || FileFound(base + ".K*") || FileFound(base + ".R*");
    // Cancel leaves the batches for the next opening.
    if (waiting && WarnOkCancel("Nalezeny nové objednávky, provedu jejich přihrání."_kam))
        TakeInBatches(*this);
}

TObjednavky::~TObjednavky() {
    FreeCache();
}

void TObjednavky::RecordLoaded(const void* record, bool live) {
    if (!unfinished_ || !live) return;
    OrderRecord order{};
    std::memcpy(static_cast<void*>(&order), record, sizeof order);
    if ((order.flags & kOrderTakingIn) && order.firstLine >= 0)
        unfinished_->emplace_back(order.key.View());
}

std::string TObjednavky::ProposedKey() const {
    const std::string prefix = OrderKeyPrefix();
    std::string base = prefix + "000000";
    for (std::int32_t i = Count() - 1; i >= 0; --i) {
        const std::string& key = KeyAt(i);
        if (key.compare(0, 2, prefix) == 0) {
            base = key;
            break;
        }
    }
    return PadLeft(8, std::to_string(OrderKeyNumber(base) + 1));
}

void TObjednavky::SetNew(void* record) {
    TAccessCollectionF::SetNew(record);
    auto* order = static_cast<OrderRecord*>(record);
    order->key.Assign(ProposedKey(), true);
}

void TObjednavky::TakeIn(void* record) {
    const bool stored = IsNew && Accepted;
    TAccessCollectionF::TakeIn(record);
    // Asked only now: a window repainted while the new order's dialog runs
    // would otherwise open the lines of the order before it.
    if (stored) SetCommandGlobal(203);
}

void TObjednavky::TakeOut(std::int32_t index, void* record) {
    TAccessCollectionF::TakeOut(index, record);
    std::memcpy(&CurrentOrder, record, sizeof CurrentOrder);
}

void TObjednavky::BeforeWrite(void* record) {
    auto* order = static_cast<OrderRecord*>(record);
    {
        TPolozkyObj lines(yy_, *order);
        if (order->discount.ToDouble() != 0 || lines.Count() > 0) lines.ApplyOrderDiscount();
    }
    if (GlobalSettings.blockingCardsNotFromOrders || GlobalSettings.blockingCardsNotUsed) return;
    BlockingCardsScope scope;
    BlockingCards->FreeAll();
    BlockingCards->LoadOrderCards(OrderReferenceOfKey(yy_, order->key.View()));
    BlockingCards->ChangeCardsFirm(order->customer);
    BlockingCards->FreeAll();
}

bool TObjednavky::CanDelete(void* record) {
    const auto* order = static_cast<const OrderRecord*>(record);
    if (GlobalSettings.ordersBlockCancel && !(order->flags & kOrderCovered)) {
        ShowErrorBox("Nelze zrušit, objednávka ještě není vykryta"_kam);
        return false;
    }
    return true;
}

void TObjednavky::AfterDelete(void* record) {
    const auto* order = static_cast<const OrderRecord*>(record);
    {
        TPolozkyObj lines(yy_, *order);
        lines.MarkOrderDeleted();
    }
    RemoveOrderCards(*order);
}

void TObjednavky::RemoveOrderCards(const OrderRecord& order) {
    if (GlobalSettings.blockingCardsNotUsed) return;
    BlockingCardsScope scope;
    BlockingCards->FreeAll();
    BlockingCards->LoadOrderCards(OrderReferenceOfKey(yy_, order.key.View()));
    BlockingCards->DeleteLoadedCards();
    BlockingCards->FreeAll();
}

OrderLineFile& TObjednavky::LineFile() {
    if (!lineFile_) lineFile_ = std::make_unique<OrderLineFile>(yy_);
    return *lineFile_;
}

void TObjednavky::GetText(std::int32_t index, std::string& line) {
    line.clear();
    OrderRecord order{};
    order.key.Assign(KeyAt(index), true);
    bool found = false;
    file_->ReadIS(&order, found);
    if (!found) return;
    CurrentOrder = order;
    // The load reads every line of the order: its coverage comes with it.
    TPolozkyObj lines(LineFile(), order);
    const int state = lines.LoadedCoverage;
    line = state == kOrderAllCovered ? "\x05" : state == kOrderPartlyCovered ? "\x01" : " ";
    if (order.flags & kOrderCovered) {
        line += "  ";
    } else {
        line += lines.HasNote ? "!" : " ";
        line += lines.HasForeignLine ? "&" : " ";
    }
    line += OrderKeyShown(order.key.View(), false) + " ";
    line += DateNumToShortText(order.received) + PadLeft(5, std::to_string(order.customer)) + " ";
    line += PadLeft(20, PartnerName(order.customer)).substr(0, 20) + "  ";
    line += PadLeft(6, std::to_string(order.deliveryNote));
}

void CreateReceivedOrders(int yy) {
    FreeReceivedOrders();
    ReceivedOrders = new TObjednavky(yy);
}

void FreeReceivedOrders() {
    delete ReceivedOrders;
    ReceivedOrders = nullptr;
}

// ---------------------------------------------------------------- take-in

namespace {

struct BatchLine {
    OrderLineRecord line{};
    std::string note;
};

struct BatchOrder {
    OrderRecord order{};
    std::vector<BatchLine> lines;
    bool refused = false;
};

bool SixDigits(std::string_view text) {
    if (text.size() != 6) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool NotNegative(const Real48& value) {
    return value.ToDouble() >= 0;
}

// Amounts, quantities and per cents far beyond any order: a batch that
// carries one is damaged, and its sums would leave the range of the reals.
constexpr double kLargestBatchValue = 1e12;

bool InRange(const Real48& value) {
    return std::fabs(value.ToDouble()) <= kLargestBatchValue;
}

bool LineInRange(const OrderLineRecord& l) {
    for (const Real48* value : {&l.quantity, &l.price, &l.covered, &l.discount, &l.surcharge,
                                &l.real51, &l.netPrice, &l.unitQuantity})
        if (!InRange(*value)) return false;
    return true;
}

// A batch larger than this is no batch of a sending site.
constexpr std::uintmax_t kLargestBatch = std::uintmax_t{64} << 20;

// The orders of a batch file, each record checked. False when the file's
// structure is broken, when it holds records but no order, when it ends cut
// (a note waiting for its line, or an order without a line), or when a value
// lies out of range: then nothing of it is taken in.
bool ParseBatch(const std::string& bytes, std::vector<BatchOrder>& orders) {
    if (bytes.size() % sizeof(OrderBatchRecord) != 0) return false;
    std::string note;
    bool open = false;
    bool noteWaits = false;
    bool lastOrderHasLine = false;
    std::size_t orderRecords = 0;
    for (std::size_t at = 0; at < bytes.size(); at += sizeof(OrderBatchRecord)) {
        OrderBatchRecord record{};
        std::memcpy(&record, bytes.data() + at, sizeof record);
        if (record.type == 1 || record.type == 2) noteWaits = false;
        if (record.type == 1) {
            ++orderRecords;
            lastOrderHasLine = false;
            OrderRecord header{};
            std::memcpy(&header, record.payload, sizeof header);
            if (!InRange(header.discount)) return false;
        } else if (record.type == 2 && open) {
            lastOrderHasLine = true;
            OrderLineRecord line{};
            std::memcpy(&line, record.payload, sizeof line);
            if (!LineInRange(line)) return false;
        } else if (record.type == 3 && open) {
            noteWaits = true;
        }
        if (record.type == 1) {
            BatchOrder batch;
            std::memcpy(&batch.order, record.payload, sizeof batch.order);
            OrderRecord& order = batch.order;
            const std::string_view key = order.key.View();
            const bool keyOk = order.key.length == 8 && SixDigits(key.substr(2));
            const bool customerOk = !PartnerRegister || PartnerExists(order.customer);
            if (!keyOk || !customerOk || !NotNegative(order.discount)) {
                ShowErrorBox("Objednávka č. "_kam.str() + std::string(key) +
                             " nepřevzata."_kam.str());
                batch.refused = true;
            }
            // The sender's edit mark and this program's take-in mark mean
            // nothing here; whether it is covered stays as sent.
            order.flags = static_cast<std::int16_t>(
                (order.flags & ~(kOrderHeld | kOrderTakingIn | kOrderBatchCleared)) | kOrderActive);
            order.firstLine = -1;
            orders.push_back(std::move(batch));
            open = true;  // a kept note waits for the next line
        } else if (record.type == 3 && open) {
            ShortString<60> text{};
            std::memcpy(&text, record.payload, sizeof text);
            note = text.Str();
        } else if (record.type == 2 && open) {
            BatchOrder& order = orders.back();
            if (order.refused) continue;  // no order open: its lines leave the note
            BatchLine line;
            std::memcpy(&line.line, record.payload, sizeof line.line);
            line.note = std::move(note);
            note.clear();
            const OrderLineRecord& l = line.line;
            if (FindWarehouseNo(l.warehouse) <= 0 || !NotNegative(l.quantity) ||
                !NotNegative(l.price) || !NotNegative(l.covered) || !NotNegative(l.discount) ||
                !NotNegative(l.surcharge)) {
                ShowErrorBox("Položka "_kam.str() +
                             StripChar('R', ' ', ItemKeyText(l.item.View())) +
                             " objednávky "_kam.str() + std::string(order.order.key.View()) +
                             " nepřevzata."_kam.str());
                continue;
            }
            order.lines.push_back(std::move(line));
        }
    }
    if (bytes.empty()) return true;
    return orderRecords > 0 && !noteWaits && lastOrderHasLine;
}

// Unlinks the lines of a marked order (each marked deleted) and kills its cards.
void UndoOrder(TObjednavky& orders, OrderRecord& order) {
    {
        TPolozkyObj lines(orders.Year2(), order, &orders.Orders());
        lines.File().Lock();
        for (std::int32_t i = 0; i < lines.Count(); ++i) {
            OrderLineRecord line{};
            lines.ReadLine(i, line);
            line.flags = static_cast<std::int16_t>(line.flags | kLineDeleted);
            lines.WriteLineAt(i, line);
        }
        lines.File().Unlock();
    }
    orders.RemoveOrderCards(order);
    order.firstLine = -1;
}

// Stores one order of a batch: marked, then its lines, then unmarked. False
// when the file holds the order live already (another station's, or sent twice).
bool TakeInOrder(TObjednavky& orders, BatchOrder& batch) {
    OrderFile& file = orders.Orders();
    OrderRecord order = batch.order;
    const std::string key(order.key.View());
    file.LockWhole();
    OrderRecord stored{};
    stored.key.Assign(key, true);
    bool found = false;
    file.ReadIS(&stored, found);
    const bool live = found && (stored.flags & kOrderActive);
    if (live && !(stored.flags & kOrderTakingIn)) {
        file.UnlockWhole();
        return false;
    }
    if (live) UndoOrder(orders, stored);
    order.flags = static_cast<std::int16_t>(order.flags | kOrderTakingIn);
    order.firstLine = -1;
    file.Store(&order, found);
    file.UnlockWhole();
    orders.AddKey(key);

    const bool book =
        !GlobalSettings.blockingCardsNotFromOrders && !GlobalSettings.blockingCardsNotUsed;
    std::unique_ptr<BlockingCardsScope> cards;
    if (book) {
        cards = std::make_unique<BlockingCardsScope>();
        BlockingCards->OrderFirm = order.customer;
        BlockingCards->OrderDeliveryDate = order.delivery;
    }
    std::int32_t first = -1;
    {
        TPolozkyObj lines(orders.Year2(), order, &file);
        for (BatchLine& l : batch.lines) {
            OrderLineBuffer buffer{};
            buffer.line = l.line;
            buffer.line.orderNumber = OrderKeyNumber(key);
            buffer.line.noteLink = 0;
            buffer.line.nextLine = -1;
            // As sent (a set's component line stays one), but new here: a
            // line of a new order is neither deleted nor of a deleted order,
            // and whether it is covered is counted anew.
            buffer.line.flags = static_cast<std::int16_t>(
                (buffer.line.flags & ~(kLineOrderDeleted | kLineDeleted)) | kLineNew);
            buffer.note.Assign(l.note, true);
            if (BlockingCards) BlockingCards->ClearLineSums();
            lines.IsNew = true;
            lines.Accepted = true;
            lines.InsertIndex = lines.Count();
            const int command = PendingListCommand;  // no list window asked for these lines
            lines.TakeIn(&buffer);
            PendingListCommand = command;
        }
        first = lines.FirstLine;
    }
    cards.reset();
    file.LockWhole();
    stored.key.Assign(key, true);
    file.ReadIS(&stored, found);
    if (found) {
        stored.firstLine = first;
        // As every stored order: its discount reaches its lines, its cards
        // its customer. Still marked taking in, so a stop here is undone.
        orders.BeforeWrite(&stored);
        stored.flags = static_cast<std::int16_t>(stored.flags & ~kOrderTakingIn);
        file.Store(&stored, true);
    }
    file.UnlockWhole();
    return true;
}

// The orders of a batch that the file holds live already, or that the batch
// holds twice, are refused (one box for the whole batch, after its take-in);
// the others need a record each unless the file keeps a dead record of
// their key, which is stored over.
struct BatchRoom {
    std::int32_t newRecords = 0;
    std::int32_t freeRecords = 0;
};

BatchRoom MeasureBatch(TObjednavky& orders, std::vector<BatchOrder>& batch,
                       std::vector<std::string>& duplicates) {
    OrderFile& file = orders.Orders();
    BatchRoom room;
    std::unordered_set<std::string> seen;
    file.LockWhole();
    for (BatchOrder& order : batch) {
        if (order.refused) continue;
        if (!seen.emplace(order.order.key.View()).second) {
            order.refused = true;
            duplicates.emplace_back(order.order.key.View());
            continue;
        }
        OrderRecord stored{};
        stored.key.Assign(order.order.key.View(), true);
        bool found = false;
        file.ReadIS(&stored, found);
        if (found && (stored.flags & kOrderActive) && !(stored.flags & kOrderTakingIn)) {
            order.refused = true;
            duplicates.emplace_back(order.order.key.View());
        } else if (!found) {
            ++room.newRecords;
        }
    }
    room.freeRecords = kIndexedMaxRecords - file.TotalRecords();
    file.UnlockWhole();
    return room;
}

// One box for every order of the batch already in the file: the first
// numbers and how many there were.
void ShowDuplicateOrders(const std::string& base, const std::vector<std::string>& keys) {
    if (keys.empty()) return;
    if (keys.size() == 1) {
        // The single duplicate's message as the program has always shown it.
        ShowErrorBox("Objednávka "_kam.str() + OrderKeyShown(keys[0], true) +
                     " nepřevzata, neboiť již existuje!!!"_kam.str());
        return;
    }
    constexpr std::size_t kNamed = 5;
    std::string text = "Objednávky "_kam.str();
    for (std::size_t i = 0; i < keys.size() && i < kNamed; ++i)
        text += (i > 0 ? ", " : "") + OrderKeyShown(keys[i], true);
    if (keys.size() > kNamed)
        text += " a dalších "_kam.str() + std::to_string(keys.size() - kNamed) + " (celkem " +
                std::to_string(keys.size()) + ")";
    ShowErrorBox(text + " z dávky "_kam.str() + base +
                 " nepřevzaty, neboť již existují!!!"_kam.str());
}

std::string NowStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H,%M,%S", &t);
    return text;
}

// A first claim is named .K<station>; a claim whose holder died is taken in
// once more under .R<station>, and one left again is set aside (a batch that
// stops the program must not stop every opening after it).
constexpr char kFirstClaim = 'K';
constexpr char kRetakeClaim = 'R';

std::string ClaimSuffix(char kind) {
    static const unsigned station = std::random_device{}();
    char text[16];
    std::snprintf(text, sizeof text, ".%c%08X", kind, station);
    return text;
}

// A claimed batch held open exclusively while it is read.
struct Claim {
    FileHandle handle;
    std::string name;  // the claim's name
    std::string base;  // NOVEOB<cc>
};

bool HoldClaim(Claim& claim) {
    return claim.handle.Open(claim.name, kOpenReadWrite | kShareExclusive) == 0;
}

// Renames `from` to this station's claim of it and holds it; false when
// another station was quicker or holds it.
bool ClaimBatch(const std::string& dir, const std::string& from, const std::string& base, char kind,
                Claim& claim) {
    claim.base = base;
    claim.name = dir + base + ClaimSuffix(kind);
    Claim probe;
    probe.name = dir + from;
    // Hold the file under its old name first: a live claimer holds it.
    if (!HoldClaim(probe)) return false;
    // What was checked may have been swapped before the open.
    struct stat info {};
    if (::fstat(probe.handle.Descriptor(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (MoveFile(dir + from, claim.name) != 0) return false;
    claim.handle = std::move(probe.handle);
    return true;
}

// A new name in the archive folder of the year: the batch's base, the time
// and, when that second already has one, a number.
std::string ArchiveTarget(const std::string& dir, const std::string& base, const char* extension) {
    const std::string folder = dir + "Archiv.Obj";
    if (!FolderExists(folder)) CreateFolder(folder);
    const std::string stem = folder + "\\" + base + " " + NowStamp();
    std::string target = stem + extension;
    for (int n = 2; FileOrFolderExists(target); ++n)
        target = stem + " " + std::to_string(n) + extension;
    return target;
}

// Moves the claimed batch into the archive; one not taken in is kept as
// .BAD, and `refusal` (the broken structure unless given) says why, followed
// by where it lies.
void ArchiveBatch(const std::string& dir, Claim& claim, bool whole,
                  const std::string& refusal = {}) {
    const std::string target = ArchiveTarget(dir, claim.base, whole ? ".DAT" : ".BAD");
    CopyFile(claim.name, target, false);
    claim.handle.Close();
    DeleteFile(claim.name);
    if (!whole)
        ShowErrorBox(
            (refusal.empty()
                 ? "Dávka nepřevzata - špatná struktura souboru. Opakujte přenos."_kam.str()
                 : refusal) +
            "\r" + target);
}

// A batch is read only when it is a regular file of the year folder itself:
// not a link (to a file out of the firm's folders, or anywhere), a FIFO that
// would block every opening, a device or a socket.
bool PlainBatchFile(const std::string& programPath) {
    struct stat info {};
    return ::lstat(HostPath(programPath).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Moves anything else named as a batch into the archive, never opening it,
// and says so.
void SetAsideOddBatch(const std::string& dir, const std::string& name, const std::string& base) {
    const std::string target = ArchiveTarget(dir, base, ".BAD");
    MoveFile(dir + name, target);
    ShowErrorBox(
        "Dávka nepřevzata - není to obyčejný soubor (odkaz, roura nebo zařízení)."_kam.str() +
        "\r" + target);
}

// Takes back an order that an exception stopped halfway: its lines are
// unlinked and the order is no longer active, so nothing of it is half taken in.
void DropHalfTakenOrder(TObjednavky& orders, const std::string& key) {
    OrderFile& file = orders.Orders();
    OrderRecord order{};
    order.key.Assign(key, true);
    bool found = false;
    file.LockWhole();
    file.ReadIS(&order, found);
    if (found && (order.flags & kOrderTakingIn)) {
        UndoOrder(orders, order);
        order.flags = static_cast<std::int16_t>(order.flags & ~kOrderActive);
        file.Store(&order, true);
    }
    file.UnlockWhole();
}

bool ReadBatch(const std::string& programPath, std::string& bytes) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(HostPath(programPath), error);
    if (error || size > kLargestBatch) return false;
    std::ifstream in(HostPath(programPath), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.good() || in.eof();
}

bool TakeInClaim(TObjednavky& orders, const std::string& dir, Claim& claim) {
    std::string bytes;
    std::vector<BatchOrder> batch;
    const bool whole = ReadBatch(claim.name, bytes) && ParseBatch(bytes, batch);
    if (!whole) {
        ArchiveBatch(dir, claim, false);
        return false;
    }
    // The order file holds at most kIndexedMaxRecords records, and a full
    // file ends the program: a batch that does not fit is refused whole.
    std::vector<std::string> duplicates;
    const BatchRoom room = MeasureBatch(orders, batch, duplicates);
    if (room.newRecords > room.freeRecords) {
        ArchiveBatch(
            dir, claim, false,
            "Dávka "_kam.str() + claim.base + " nepřevzata - má "_kam.str() +
                std::to_string(room.newRecords) + " nových objednávek, soubor "_kam.str() +
                orders.Orders().FileName() + " pojme už jen "_kam.str() +
                std::to_string(std::max(room.freeRecords, 0)) + " (nejvýše "_kam.str() +
                std::to_string(kIndexedMaxRecords) +
                " záznamů). Žádná objednávka z ní nebyla převzata, dávka je odložena:"_kam.str());
        return false;
    }
    OpenProgressWindow("Prihrání objednávek "_kam.str() + claim.base, 0,
                       static_cast<std::int32_t>(batch.size()));
    std::int32_t n = 0;
    std::string current;
    try {
        for (BatchOrder& order : batch) {
            current = std::string(order.order.key.View());
            if (!order.refused && !TakeInOrder(orders, order)) duplicates.push_back(current);
            SetProgressWindowPos(++n);
        }
    } catch (const std::exception&) {
        // The batch is set aside, so that it cannot stop the next opening.
        DropHalfTakenOrder(orders, current);
        CloseProgressWindow();
        ArchiveBatch(dir, claim, false);
        return false;
    }
    CloseProgressWindow();
    ShowDuplicateOrders(claim.base, duplicates);
    ArchiveBatch(dir, claim, true);
    return true;
}

// A retaken claim whose holder died too: set aside unread, as the take-in
// stopped the program twice.
void SetAsideStoppedBatch(const std::string& dir, Claim& claim) {
    ArchiveBatch(dir, claim, false,
                 "Dávka "_kam.str() + claim.base +
                     " nepřevzata - její převzetí se už dvakrát přerušilo. Objednávky převzaté "
                     "do té doby zůstávají, dávka je odložena:"_kam.str());
}

}  // namespace

bool CheckOrderBatch(const std::string& bytes, std::size_t* orders) {
    std::vector<BatchOrder> batch;
    const bool whole = ParseBatch(bytes, batch);
    *orders = static_cast<std::size_t>(
        std::count_if(batch.begin(), batch.end(), [](const BatchOrder& o) { return !o.refused; }));
    return whole;
}

void UndoUnfinishedTakeIns(TObjednavky& orders, const std::vector<std::string>& keys) {
    OrderFile& file = orders.Orders();
    OrderRecord order{};
    for (const std::string& key : keys) {
        std::string probe = key;
        std::int32_t index = 0;
        if (!orders.Search(&probe, index)) continue;  // only the orders of the list
        order = OrderRecord{};
        order.key.Assign(key, true);
        bool found = false;
        file.ReadIS(&order, found);
        if (!found || !(order.flags & kOrderTakingIn) || order.firstLine < 0) continue;
        file.LockWhole();
        UndoOrder(orders, order);
        file.Store(&order, true);
        file.UnlockWhole();
    }
}

bool TakeInBatches(TObjednavky& orders) {
    const std::string dir = YearDataDir(IntToStrZero(orders.Year2(), 2));
    std::vector<std::pair<std::string, std::string>> found;  // name, base
    SearchRec rec;
    const std::string batchName = OrderBatchFileName();
    const std::string batchBase = batchName.substr(0, batchName.size() - 4);
    for (int rc = FindFirst(dir + batchName, kFaAnyFile & ~kFaDirectory, rec); rc == 0;
         rc = FindNext(rec)) {
        std::string base = rec.name.substr(0, rec.name.size() >= 4 ? rec.name.size() - 4 : 0);
        found.emplace_back(rec.name, base);
    }
    FindClose(rec);
    // Claims of stations that died while they held them: a first claim is
    // taken in again, a retaken one set aside.
    for (const char kind : {kFirstClaim, kRetakeClaim}) {
        for (int rc =
                 FindFirst(dir + batchBase + "." + kind + "*", kFaAnyFile & ~kFaDirectory, rec);
             rc == 0; rc = FindNext(rec)) {
            const std::size_t dot = rec.name.rfind('.');
            found.emplace_back(rec.name, rec.name.substr(0, dot));
        }
        FindClose(rec);
    }
    bool ok = true;
    for (const auto& [name, base] : found) {
        if (!PlainBatchFile(dir + name)) {
            SetAsideOddBatch(dir, name, base);
            ok = false;
            continue;
        }
        const char claimed =
            name.size() > base.size() + 1
                ? static_cast<char>(std::toupper(static_cast<unsigned char>(name[base.size() + 1])))
                : ' ';
        Claim claim;
        if (!ClaimBatch(dir, name, base, claimed == kFirstClaim ? kRetakeClaim : kFirstClaim,
                        claim))
            continue;
        if (claimed == kRetakeClaim) {
            SetAsideStoppedBatch(dir, claim);
            ok = false;
            continue;
        }
        ok = TakeInClaim(orders, dir, claim) && ok;
    }
    orders.ClearCache();
    return ok;
}

// ---------------------------------------------------------------- repairs

bool RestoreLostLines(TObjednavky& orders, std::int32_t index) {
    if (index < 0 || index >= orders.Count()) return false;
    OrderRecord order{};
    if (!orders.ReadLocked(index, &order)) return false;
    const std::int32_t number = OrderKeyNumber(order.key.View());
    OrderFile& file = orders.Orders();
    {
        OrderLineFile lines(orders.Year2());
        lines.Orders = &file;
        lines.Lock();
        const std::int32_t size = lines.Records();
        // A note record carries no order number: an order numbered 0 cannot
        // tell its lines from notes and gets no line.
        const auto liveLineOfOrder = [&](std::int32_t record) {
            OrderLineRecord line{};
            return number != 0 && lines.ReadLine(record, line) && line.orderNumber == number &&
                   !(line.flags & (kLineOrderDeleted | kLineDeleted));
        };
        const bool firstKept =
            order.firstLine >= 0 && order.firstLine < size && liveLineOfOrder(order.firstLine);
        std::vector<std::int32_t> chain;
        for (std::int32_t r = firstKept ? order.firstLine : 0; r < size; ++r)
            if (liveLineOfOrder(r)) chain.push_back(r);
        // Linked from the end back: whatever is written so far is a whole
        // chain, so a station stopped midway loses no line to a repeated run.
        for (std::size_t k = chain.size(); k-- > 0;) {
            OrderLineRecord line{};
            lines.ReadLine(chain[k], line);
            const std::int32_t next = k + 1 < chain.size() ? chain[k + 1] : -1;
            if (line.nextLine == next) continue;
            line.nextLine = next;
            lines.WriteLine(chain[k], line);
        }
        file.LockWhole();
        bool found = false;
        file.ReadIS(&order, found);
        if (found && file.IsActive(&order)) {
            order.firstLine = chain.empty() ? -1 : chain.front();
            file.SetLocked(&order, false);
            file.Store(&order, true);
        }
        file.UnlockWhole();
        lines.Unlock();
    }
    orders.ClearCache();
    return true;
}

void RepriceOrderByRate(TObjednavky& orders, std::int32_t index) {
    if (index < 0 || index >= orders.Count()) return;
    OrderFile& file = orders.Orders();
    file.LockWhole();
    OrderRecord order{};
    order.key.Assign(orders.KeyAt(index), true);
    bool found = false;
    file.ReadIS(&order, found);
    if (found) {
        orders.CurrentOrder = order;
        TPolozkyObj lines(orders.Year2(), order, &file);
        if (ExchangeRateSheet.unitCount > 0 && ExchangeRateSheet.rate.ToDouble() > 0)
            lines.RepriceFromPriceList();
    }
    file.UnlockWhole();
    orders.ClearCache();
}

// ---------------------------------------------------------------- undelivered lines

std::vector<std::string> UndeliveredLineTexts(const std::vector<std::int32_t>& orderNumbers) {
    std::vector<std::string> texts;
    if (WorkingPeriod.Month <= 0 || !FileOrFolderExists(OrderIndexFileName(WorkingPeriod.Year2, 1)))
        return texts;
    std::unique_ptr<OrderFile> file = OpenOrderFileReader(WorkingPeriod.Year2);
    if (!file) return texts;
    for (const std::int32_t number : orderNumbers) {
        OrderRecord order{};
        order.key.Assign(OrderKeyOf(OrderKeyPrefix(), number % 1000000), true);
        bool found = false;
        file->ReadIS(&order, found);
        if (!found || !(order.flags & kOrderActive) || (order.flags & kOrderCovered)) continue;
        TPolozkyObj lines(WorkingPeriod.Year2, order);
        for (std::int32_t i = 0; i < lines.Count(); ++i) {
            OrderLineRecord line{};
            lines.ReadLine(i, line);
            if (LineCovered(line)) continue;
            std::string name;
            int unit = line.unit;
            if (ReadLineCard(line.warehouse, line.item.View())) {
                name = FileToScreen(CardFile->Card.name.View());
                unit = CardFile->Card.unit;
            }
            texts.push_back(FormatItemCode(line.item.View()) + " " + name + " " +
                            RealToStr(line.quantity.ToDouble() - line.covered.ToDouble(), 9, 2) +
                            " " + StripChar('R', ' ', UnitOfMeasureName(unit)));
        }
    }
    return texts;
}

// ---------------------------------------------------------------- carry-over

void CarryOverOpenOrders(OrderFile& newFile) {
    const int newYear = newFile.Year2;
    const int oldYear = (newYear + 99) % 100;
    std::unique_ptr<OrderFile> old = OpenOrderFileReader(oldYear);
    if (!old) return;
    OrderLineFile oldLines(oldYear);
    OpenProgressWindow("Přenos nevykrytých objednávek"_kam, 0, std::max(old->TotalRecords(), 1));
    std::int32_t n = 0;
    OrderRecord order{};
    if (!old->First()) {
        while (!old->Eof() && old->OK()) {
            old->ReadSE(&order);
            if (!old->OK()) break;
            SetProgressWindowPos(++n);
            if (!(order.flags & kOrderActive) || (order.flags & kOrderCovered)) continue;
            OrderRecord carried = order;
            carried.firstLine = -1;
            carried.flags =
                static_cast<std::int16_t>(carried.flags & ~(kOrderHeld | kOrderTakingIn));
            std::int32_t first = -1;
            std::int32_t count = 0;
            {
                TPolozkyObj lines(newYear, carried);
                const std::int32_t size = oldLines.Records();
                std::vector<std::int32_t> seen;
                for (std::int32_t r = order.firstLine; r >= 0 && r < size;) {
                    if (std::find(seen.begin(), seen.end(), r) != seen.end()) break;
                    seen.push_back(r);
                    OrderLineRecord line{};
                    oldLines.ReadLine(r, line);
                    const std::int32_t next = line.nextLine;
                    if (line.covered.ToDouble() < line.quantity.ToDouble() &&
                        !(line.flags & kLineDeleted)) {
                        OrderLineBuffer buffer{};
                        buffer.line = line;
                        buffer.line.noteLink = 0;
                        buffer.line.nextLine = -1;
                        buffer.note.Assign(oldLines.ReadNote(line.noteLink), true);
                        lines.IsNew = true;
                        lines.Accepted = true;
                        lines.InsertIndex = lines.Count();
                        const int command = PendingListCommand;
                        lines.TakeIn(&buffer);
                        PendingListCommand = command;
                        ++count;
                    }
                    r = next;
                }
                first = lines.FirstLine;
            }
            if (count == 0) continue;
            carried.firstLine = first;
            newFile.WriteSE(&carried);
        }
    }
    CloseProgressWindow();
}

}  // namespace kavlen
