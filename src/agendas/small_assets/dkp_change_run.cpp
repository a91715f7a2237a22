/*
 * Computes a month's state of small assets by merging the previous month's state with the month's
 * movements. TakeOverDKPFromStock collects movements from the stock documents and then starts
 * RunDkpChangeRun. That run has SortDkpWorkFile gather entered and taken-over movements into one
 * work file, with transfers split into issue and receipt, and sort it by item key.
 * MergeDkpMovement goes through this file beside the old state, which works only while both are in
 * the same key order. The new state is written under a passing name, renamed over the month's file
 * and copied as the start of the next month.
 */
#include "agendas/small_assets/dkp_change_run.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "accounting/stock/stock_link_file.h"
#include "base/files/file_helpers.h"
#include "base/messages/exclusive_file.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/numbers/real48.h"
#include "base/storage/record_run_reader.h"
#include "base/storage/record_run_writer.h"
#include "base/storage/work_file_sort.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "platform/windows_error.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_index.h"
#include "stock/documents/document_registry.h"

namespace kavlen {

namespace {

std::string TwoDigits(int n) {
    return IntToStrZero(n, 2);
}

// Both types move many items with one movement: 81 the items of one place, 82 those of a whole
// centre.
bool IsGroupTransfer(int type) {
    return type == 81 || type == 82;
}

// The item of last month's state belongs to the group a type 81/82 movement moves.
bool InGroup(const DkpStateRecord& item, const DkpMovementRecord& m) {
    return item.plant == m.plant && item.centre == m.centre &&
           (m.type == 82 || item.place == m.place);
}

// Source and receiving side swapped, the type lowered to its receipt.
void TurnIntoReceipt(DkpMovementRecord& m, std::uint8_t type) {
    // The source is saved first because the next lines overwrite it. The inventory numbers are not
    // swapped; a caller whose receiving number differs sets it afterwards.
    const std::int16_t plant = m.plant, centre = m.centre;
    const std::int32_t place = m.place;
    m.type = type;
    m.plant = m.toPlant;
    m.centre = m.toCentre;
    m.place = m.toPlace;
    m.toPlant = plant;
    m.toCentre = centre;
    m.toPlace = place;
}

using MovementWriter = RecordRunWriter<DkpMovementRecord>;

// Every item of the group in last month's state (opened once for all the
// groups of a run): its issue at the source and its receipt at the
// receiving side. Nothing when the group holds no item.
void ExpandDkpGroupTransfer(DkpMovementRecord m, TDKPStateFile& state, MovementWriter& work) {
    m.inventory = m.toInventory = 0;
    // A type 82 movement covers all places of the centre, so its own place is cleared and each
    // copy takes the place of its item.
    if (m.type == 82) m.place = m.toPlace = 0;
    // The group's first item is found by its key, not by reading from the start.
    const auto first = MakeDkpKey(m.plant, m.centre, m.type == 82 ? 0 : m.place, 0);
    // Numbers that form no valid key leave the transfer without any records.
    if (first) {
        bool have = state.Find(*first);
        DkpStateRecord item = state.Record;
        if (!have && state.OK() && !state.Eof()) {
            state.ReadSE(&item);  // the first item after the key searched for
            have = state.OK();
        }
        // The items lie in key order, so the first one outside the group ends it.
        while (have && InGroup(item, m)) {
            DkpMovementRecord copy = m;
            // An item moved with its whole centre keeps its place number on the receiving side.
            if (m.type == 82) copy.place = copy.toPlace = item.place;
            copy.inventory = copy.toInventory = item.inventory;
            copy.name = item.name;
            copy.unitPrice = item.unitPrice;
            copy.quantity = item.quantity;
            copy.included = item.included;
            work.Write(copy);
            // 81 becomes 41 and 82 becomes 42, types that MergeDkpMovement adds, while it takes
            // the issue of type 81 or 82 off at the source.
            TurnIntoReceipt(copy, static_cast<std::uint8_t>(m.type - 40));
            work.Write(copy);
            // Tested before the read, so that nothing is read past the last item.
            if (state.Eof()) break;
            state.ReadSE(&item);
            have = state.OK();
        }
    }
}

// The program-wide movement-type list for the length of a run: loaded here
// when start-up has not loaded it, so that no movement reads the file again.
class MovementTypesForRun {
public:
    // Remembers whether the list was missing, because only the object that loaded it may free it.
    // A nested object finds the list loaded and leaves it alone.
    MovementTypesForRun() : own_(SeznamDP == nullptr) {
        if (own_) LoadMovementTypes();
    }
    ~MovementTypesForRun() {
        if (own_) FreeMovementTypes();
    }
    // A copy would carry own_ along and free the list a second time.
    MovementTypesForRun(const MovementTypesForRun&) = delete;
    MovementTypesForRun& operator=(const MovementTypesForRun&) = delete;

private:
    bool own_;
};

// Characteristic 7 of a movement type: "DKP do používání".
bool PutsAssetsIntoUse(int type) {
    // Without a loaded list the answer is no for every type, so callers keep a MovementTypesForRun
    // alive while they ask.
    return SeznamDP != nullptr && SeznamDP->CharacteristicOf(type) == 7;
}

}  // namespace

DkpPeriod DkpPreviousPeriod(std::string_view month, std::string_view year) {
    const int m = TextToLong(month);
    const int y = TextToLong(year);
    // January goes back to December of the year before: 01/05 gives 12/04. Adding 99 in place of
    // subtracting 1 keeps the year from going negative, so 00 gives 99.
    if (m <= 1) return {"12", TwoDigits((y + 99) % 100)};
    return {TwoDigits(m - 1), TwoDigits(y)};
}

DkpPeriod DkpNextPeriod(std::string_view month, std::string_view year) {
    const int m = TextToLong(month);
    const int y = TextToLong(year);
    // December goes on to January, and the two-digit year wraps: 12/99 gives 01/00.
    if (m >= 12) return {"01", TwoDigits((y + 1) % 100)};
    return {TwoDigits(m + 1), TwoDigits(y)};
}

// Gathers the month's movements into the work file, unsorted. Mode W starts from a fresh file;
// with another mode the records go behind those already there.
void BuildDkpWorkFile(int month, char mode) {
    const std::string monthText = TwoDigits(month);
    const DkpPeriod previous = DkpPreviousPeriod(monthText, WorkingPeriod.YearText2);
    TDKPMovementFile work;
    if (mode == 'W' || mode == 'w') DeleteFile(DkpWorkFileName());
    work.InitWork();
    {
        // The work file is this run's own: its records go in runs.
        MovementWriter out(work, work.FileSize());
        {
            TDKPMovementFile entered;
            entered.InitEntered(monthText);
            std::unique_ptr<TDKPStateFile> state;  // last month's, opened at the first group
            entered.ForEachActive([&](std::int32_t, const DkpMovementRecord& m) {
                if (IsGroupTransfer(m.type)) {
                    if (!state) {
                        state = std::make_unique<TDKPStateFile>();
                        state->Init(previous.month, previous.year);
                    }
                    ExpandDkpGroupTransfer(m, *state, out);
                    return;
                }
                // An ordinary movement goes in as it was entered. For type 80 this record is the
                // issue, and the receipt follows as a second record.
                out.Write(m);
                if (m.type == 80) {
                    // Item 77 moved from 1/10/5 to 1/20/3 as number 78 gives the type 80 record at
                    // 1/10/5 with 77 and a type 40 record at 1/20/3 with 78.
                    DkpMovementRecord receipt = m;
                    TurnIntoReceipt(receipt, 40);
                    receipt.inventory = m.toInventory;  // the receiving number stays as it was
                    out.Write(receipt);
                }
            });
            if (state) state->CloseIS();
            entered.Done();
        }
        {
            TDKPMovementFile taken;
            taken.InitTakenOver(monthText, 'A');
            const std::int32_t count = taken.FileSize();
            RecordRunReader<DkpMovementRecord> in(taken);
            DkpMovementRecord m{};
            for (std::int32_t n = 0; n < count && taken.OK(); ++n) {
                // Taken-over movements are copied as they are; no transfer is split here.
                in.Read(n, m);
                out.Write(m);
            }
            taken.Done();
        }
        // The writer gathers records into runs, so the last one has to go out before the work file
        // is closed.
        out.Flush();
    }
    work.Done();
}

// Plant, centre, place and inventory number are the parts of the state key, in the order the merge
// needs. The type comes last, so for one item the receipts 1 and 40 to 42 come before the issues
// 80 to 82, and type 99 finds the quantity the lower types have left. Plant and centre compare as
// unsigned numbers.
bool DkpChangeRunOrder(const void* a, const void* b) {
    const auto& x = *static_cast<const DkpMovementRecord*>(a);
    const auto& y = *static_cast<const DkpMovementRecord*>(b);
    const auto plantX = static_cast<std::uint16_t>(x.plant),
               plantY = static_cast<std::uint16_t>(y.plant);
    if (plantX != plantY) return plantX < plantY;
    const auto centreX = static_cast<std::uint16_t>(x.centre),
               centreY = static_cast<std::uint16_t>(y.centre);
    if (centreX != centreY) return centreX < centreY;
    if (x.place != y.place) return x.place < y.place;
    if (x.inventory != y.inventory) return x.inventory < y.inventory;
    return x.type < y.type;
}

// Rebuilds the work file for the working month and sorts it in the given order. The file stays on
// disk, and the caller deletes it.
std::int32_t SortDkpWorkFile(bool (*order)(const void*, const void*)) {
    BuildDkpWorkFile(WorkingPeriod.Month, 'W');
    TDKPMovementFile work;
    work.InitWork();
    std::int32_t count = work.FileSize();
    const std::int32_t result = SortWorkFile<DkpMovementRecord>(
        work, count,
        [order](const DkpMovementRecord& a, const DkpMovementRecord& b) { return order(&a, &b); });
    work.Done();
    return result;
}

// Applies one movement. next.Record is the item being built and old.Record the last one read from
// the old state; the built item is written only when a movement with a higher key arrives, so
// several movements of one item add up. With old items A and C, movement B writes A, reads C and
// starts B as new; movement D then writes B and C and starts D.
void MergeDkpMovement(TDKPStateFile& next, const DkpMovementRecord& m, TDKPStateFile& old,
                      std::int32_t& read) {
    const auto key = MakeDkpKey(m.plant, m.centre, m.place, m.inventory);
    if (!key) return;  // numbers no item can have: the dialogs never let them in
    DkpStateRecord& n = next.Record;
    DkpStateRecord& o = old.Record;
    for (;;) {
        const int order = CompareDkpKeys(n.key, *key);
        if (order < 0) {
            // Leaves out the low sentinel, items whose quantity has come to zero, and records with
            // inventory number 0 whose included field is 0xFFFF.
            if (CompareDkpKeys(n.key, DkpLowSentinel()) != 0 &&
                static_cast<long double>(n.quantity) != 0.0L &&
                (n.inventory != 0 || n.included != 0xFFFF)) {
                next.WriteSE(&n);
                if (!next.OK()) return;
            }
            // The old state moves on only when the finished item was its own. After an item
            // created from a movement, old.Record still waits for its turn.
            if (CompareDkpKeys(n.key, o.key) == 0) {
                if (old.Eof()) {
                    // From here on the old side sorts behind the real items, so movements still to
                    // come create new ones.
                    o.key = DkpHighSentinel();
                } else {
                    old.ReadNext();
                    if (!old.OK()) return;
                    SetProgressWindowPos(++read);
                }
            }
            n = o;
            continue;
        }
        // The item does not exist yet. Replacing next.Record loses nothing: with sorted movements,
        // a higher key there can only be a copy of old.Record, which is still held. The new item
        // starts at quantity 0, and the next pass finds the keys equal.
        if (order > 0) {
            n = DkpStateRecord{};
            n.key = *key;
            n.plant = m.plant;
            n.centre = m.centre;
            n.place = m.place;
            n.inventory = m.inventory;
            n.name = m.name;
            n.unitPrice = m.unitPrice;
            n.included = m.included;
            continue;
        }
        long double quantity = static_cast<long double>(n.quantity);
        long double value = static_cast<long double>(n.value);
        const long double moved = static_cast<long double>(m.quantity);
        const long double price = static_cast<long double>(m.unitPrice);
        const int type = m.type;
        // Receipts. The types named here have a fixed direction; for the others the movement-type
        // list decides, and a type that does not put assets into use is taken off below.
        if (type == 1 || (type >= 40 && type <= 42) ||
            (type != 0 && type != 50 && type != 80 && type != 81 && type != 82 && type != 96 &&
             type != 99 && PutsAssetsIntoUse(type))) {
            quantity += moved;
            value += moved * price;
        } else if (type == 99) {
            // Type 99 moves nothing: it gives the item a new name, included value and price. 4
            // pieces at a new price of 25 are then worth 100.
            n.name = m.name;
            n.included = m.included;
            value = price * quantity;
        } else {
            quantity -= moved;
            value -= moved * price;
        }
        n.quantity = static_cast<double>(quantity);
        n.value = static_cast<double>(value);
        // The unit price is the average of what is held: 10 pieces worth 1000 and 5 more at 130
        // make 1650 / 15 = 110. At zero quantity the last price stays, which also avoids a
        // division by zero.
        if (!IsZeroAmount(quantity)) n.unitPrice = RoundMoney(value / quantity);
        return;
    }
}

bool RunDkpChangeRun() {
    const std::string month = WorkingPeriod.MonthText;
    const std::string year = WorkingPeriod.YearText2;
    const std::string name = DkpMonthFileName(month, year);
    // Comes before the lock, because the lock file lies in the same folder as the month's file.
    ForceFileDir(name);
    ExclusiveFile lock(name + ".~lck");
    // Held to the end of the run, as the merge asks the list about movement types.
    const MovementTypesForRun types;
    if (!lock.ok()) {
        ShowErrorBox(lock.error());
        return false;
    }
    if (const std::int32_t sorted = SortDkpWorkFile(DkpChangeRunOrder); sorted != kSortOk) {
        DeleteFile(DkpWorkFileName());
        ShowWorkFileSortError(sorted);
        return false;
    }
    const DkpPeriod previous = DkpPreviousPeriod(month, year);
    TDKPStateFile old;
    old.InitMerge(previous.month, previous.year);
    TDKPMovementFile work;
    work.InitWork();

    OpenProgressWindow("Změnový chod DKP"_kam, 0, old.TotalRecords());
    // Loaded under a name of its own beside the month's file: what a stopped
    // run left there is simply loaded over by the next.
    const std::string passing = name + ".~new";
    DeleteFile(passing);
    TDKPStateFile next;
    next.RewriteSE(passing, sizeof(DkpStateRecord), kDkpStateBlockFactor, next.Header);
    // Both sides start on the same record, so the merge reads the old state on as soon as a
    // movement passes that key.
    next.Record = old.Record;
    std::int32_t read = 0;
    const std::int32_t count = work.FileSize();
    RecordRunReader<DkpMovementRecord> movements(work);
    for (std::int32_t i = 0; i < count && work.OK() && next.OK(); ++i) {
        movements.Read(i, work.Record);
        MergeDkpMovement(next, work.Record, old, read);
    }
    // A closing movement with the highest numbers, type 0 and quantity 0. It pushes the item still
    // being built and the rest of the old state out to the file; its own record stays in memory
    // and is not written.
    DkpMovementRecord last{};
    last.plant = 99;
    last.centre = 999;
    last.place = 999999;
    last.inventory = 999999;
    MergeDkpMovement(next, last, old, read);
    CloseProgressWindow();
    work.Done();
    DeleteFile(DkpWorkFileName());
    old.CloseIS();
    next.CloseIS();
    // Asked after closing, so that an error in the last writes counts too. The month's file has
    // not been touched up to this point.
    if (!next.OK()) {
        DeleteFile(passing);
        return false;
    }
    if (const int result = RenameFileOver(passing, name); result != kNoError) {
        DeleteFile(passing);
        ShowIOError(name, result);
        return false;
    }
    // The next month starts from this month's state until its own run.
    const DkpPeriod following = DkpNextPeriod(month, year);
    const std::string nextName = DkpMonthFileName(following.month, following.year);
    ForceFileDir(nextName);
    // When this copy fails the run returns false, although the state of the current month is
    // already in place.
    if (const int result = CopyFile(name, nextName, false); result != kNoError) {
        ShowIOError(nextName, result);
        return false;
    }
    return true;
}

// Returns 0 when there is no usable document file for the month, and then the change run does not
// start. Otherwise it returns 1, whatever the change run itself returned.
int dkp::TakeOverDKPFromStock() {
    ShowStatusHint("Selekce dat pro změnový chod DKP."_kam);
    const std::string month = WorkingPeriod.MonthText;
    std::unique_ptr<TDocumentFile> own;
    TDocumentFile* documents = nullptr;
    // An already open document file is used if it has an index and belongs to the working month
    // and year. It is not closed here; only a file opened by this function is.
    if (DocumentFile && DocumentFile->IsOpen() && DocumentFile->Index &&
        DocumentFile->Month == month && DocumentFile->Year == WorkingPeriod.YearText2) {
        documents = DocumentFile.get();
    } else if (FileOrFolderExists(DocumentFileName(month, WorkingPeriod.YearText2, UserLetter))) {
        QuietRegistryLoads quiet;
        own = std::make_unique<TDocumentFile>();
        own->Init(month, 1);
        if (own->IsOpen() && own->Index) documents = own.get();
    }
    if (documents == nullptr || !documents->IsOpen()) {
        if (own) own->Done();
        ClearStatusHint();
        return 0;
    }
    // Month and year as one number: 03 and 05 give 305, 12 and 05 give 1205. The highest is 1299,
    // which fits the 16 bits.
    const auto included = static_cast<std::uint16_t>(TextToLong(month + WorkingPeriod.YearText2));
    // Also covers RunDkpChangeRun below, which finds the list loaded and does not load it again.
    const MovementTypesForRun types;
    TDKPMovementFile taken;
    taken.InitTakenOver(month, 'O');
    // The documents through the registry, each header and its chain; every
    // record not cancelled is a movement, posted or only written (a text
    // record is no line).
    bool assets = false;
    DocumentWalk walk;
    walk.documentStart = [&](int, const DocumentRecord& header) {
        // Decided once per document from its header and then valid for the records that follow it
        // in the walk.
        assets = PutsAssetsIntoUse(header.movementType);
    };
    walk.record = [&](DocumentRecord& r, const DocumentRecord*) {
        const auto flags = static_cast<std::uint16_t>(r.flags);
        if (!assets || !taken.OK() || (flags & kDocCancelled) != 0 || flags == kDocText) return;
        DkpMovementRecord& m = taken.Record;
        // The same record serves every movement, so it is cleared first; otherwise fields not set
        // below would keep the values of the previous one.
        ClearDkpMovement(m);
        m.type = r.movementType;
        m.document = r.number;
        m.date = static_cast<std::uint16_t>(r.dayMonth);
        m.plant = r.costPlant;
        m.centre = r.costCentre;
        m.place = r.headerValue;
        m.inventory = r.inventoryNumber;
        m.name = r.name;
        m.unitPrice = r.unitPrice;
        m.quantity = r.quantity;
        m.included = included;
        taken.WriteAt(taken.FileSize());
    };
    WalkDocumentFile(*documents, walk);
    if (own) own->Done();
    // Closed before the change run, which opens the taken-over movements again to read them.
    taken.Done();
    ClearStatusHint();
    RunDkpChangeRun();
    return 1;
}

}  // namespace kavlen
