/*
 * Changes packaging cards through a journal, so that an interrupted change can be completed from
 * what was written beforehand. UpdatePackagingCards finishes what is pending, records the cards
 * before and after in a slot, lets Finish bring the cards to that state and then marks the slot
 * done. The two FinishPending functions run the same completion for callers that only open the
 * file. PlanPackagingFollowUp packs a line and a fresh tag into bytes, and ApplyPackagingFollowUp
 * later hands them on for posting; the tag in the slot is what makes a repeated application
 * harmless.
 */
#include "agendas/packaging/packaging_journal.h"

#include <cstring>
#include <random>

#include "base/messages/message_box.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "platform/file_handle.h"
#include "platform/windows_error.h"
#include "stock/documents/document_file.h"

namespace kavlen {

namespace {

constexpr char kSlotMagic[4] = {'K', 'V', 'K', 'J'};
constexpr char kPlanMagic[4] = {'K', 'V', 'P', 'K'};
// Slot 0, then ten digits and twenty-six letters; LetterSlot must stay below this number.
constexpr int kSlots = 1 + 36;
constexpr std::int64_t kSlotSize = sizeof(PackagingJournalSlot);

#pragma pack(push, 1)
// A posted line's packaging as its intent carries it.
struct PackagingPlan {
    char magic[4] = {};
    char letter = 0;
    char month[2] = {};
    char year[2] = {};
    std::int16_t command = 0;
    std::uint64_t tag = 0;
    DocumentRecord oldLine{};
    DocumentRecord newLine{};
};
#pragma pack(pop)

// The slot of a station letter's posted lines; 0 for no letter of ours.
int LetterSlot(char letter) {
    // "7" gives slot 8, "C" and "c" both give 13, and "Z" gives 36, the last one.
    if (letter >= '0' && letter <= '9') return 1 + (letter - '0');
    if (letter >= 'A' && letter <= 'Z') return 11 + (letter - 'A');
    if (letter >= 'a' && letter <= 'z') return 11 + (letter - 'a');
    return 0;
}

// Zero is drawn again because a tag of 0 means no line and switches off the check for a repeated
// update.
std::uint64_t NewTag() {
    static std::mt19937_64 generator{std::random_device{}()};
    std::uint64_t tag = 0;
    while (tag == 0) tag = generator();
    return tag;
}

class Journal {
public:
    explicit Journal(const TPackagingCardFile& file)
        : name_(PackagingJournalFileName(file.FileName())) {}

    // The slot as the file holds it; a slot never written reads empty.
    PackagingJournalSlot Read(int slot) {
        PackagingJournalSlot s{};
        // Reading does not create the journal: without a file each slot reads as empty, with
        // nothing pending.
        if (!Open(false)) return s;
        std::size_t done = 0;
        // A short read, a foreign mark or a count beyond the two cards a slot has room for gives
        // an empty slot, so that Finish never walks past the array.
        if (handle_.Read(slot * kSlotSize, &s, sizeof s, &done) != kNoError || done != sizeof s ||
            std::memcmp(s.magic, kSlotMagic, sizeof kSlotMagic) != 0 || s.count > 2)
            return PackagingJournalSlot{};
        return s;
    }
    void Write(int slot, const PackagingJournalSlot& s) {
        Open(true);
        Check(handle_.Write(slot * kSlotSize, &s, sizeof s));
    }
    void MarkDone(int slot) {
        const std::uint8_t done = 0;
        Open(true);
        // Only the pending byte is overwritten. The tag and the cards stay in the slot, and the
        // tag is needed later to recognise the same line's update.
        Check(handle_.Write(slot * kSlotSize + offsetof(PackagingJournalSlot, pending), &done, 1));
    }

private:
    bool Open(bool make) {
        if (handle_.IsOpen()) return true;
        if (handle_.Open(name_, kOpenReadWrite | kShareDenyNone) == kNoError) return true;
        if (!make) return false;
        // Made when not there yet, never emptying one another station made meanwhile.
        Check(handle_.OpenAlways(name_, kOpenReadWrite | kShareDenyNone));
        return true;
    }
    void Check(int result) {
        if (result != kNoError) FatalIOError(name_, result);
    }

    std::string name_;
    FileHandle handle_;
};

bool SameCard(const PackagingCardRecord& a, const PackagingCardRecord& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Brings a pending update's cards to "after": a card still as it was before
// gets it; a card already there, or changed otherwise, is left.
void Finish(TPackagingCardFile& file, const PackagingJournalSlot& s) {
    for (int i = 0; i < s.count && file.OK(); ++i) {
        const PackagingJournalCard& c = s.cards[i];
        // The copy of "after" supplies the key for the lookup; when the card is found, its present
        // content replaces the rest.
        PackagingCardRecord card = c.after;
        bool found = false;
        file.ReadIS(&card, found);
        if (!file.OK()) return;
        // A card that existed must still match its old bytes, and a card that did not exist must
        // still be absent. Anything else is left alone, which lets the same slot be finished
        // repeatedly.
        const bool asBefore = found ? c.found && SameCard(card, c.before) : !c.found;
        if (asBefore) file.Store(&c.after, found);
    }
}

void FinishAll(TPackagingCardFile& file, Journal& journal) {
    for (int slot = 0; slot < kSlots && file.OK(); ++slot) {
        const PackagingJournalSlot s = journal.Read(slot);
        if (!s.pending) continue;
        Finish(file, s);
        // After a failed store the slot stays pending, so the next holder of the lock tries again.
        if (file.OK()) journal.MarkDone(slot);
    }
}

bool AnyPending(Journal& journal) {
    for (int slot = 0; slot < kSlots; ++slot)
        if (journal.Read(slot).pending) return true;
    return false;
}

}  // namespace

std::string PackagingJournalFileName(const std::string& cardFileName) {
    std::string name = cardFileName;
    const std::size_t dot = name.rfind('.');
    // KVK0.M03 becomes KVK0J.M03; a name without a dot gets the letter at its end.
    name.insert(dot == std::string::npos ? name.size() : dot, "J");
    return name;
}

void FinishPendingPackaging(TPackagingCardFile& file) {
    Journal journal(file);
    FinishAll(file, journal);
}

void FinishPendingPackagingForReading(TPackagingCardFile& file) {
    Journal journal(file);
    // Looked up without the lock, so readers do not wait for each other when nothing is pending.
    // FinishAll reads the slots again under the lock, as another station may have finished them
    // meanwhile.
    if (!AnyPending(journal)) return;
    file.LockWhole();
    FinishAll(file, journal);
    file.UnlockWhole();
}

void UpdatePackagingCards(TPackagingCardFile& file, int slot, std::uint64_t tag,
                          const std::vector<PackagingCardChange>& changes) {
    Journal journal(file);
    FinishAll(file, journal);
    if (!file.OK() || changes.empty() || changes.size() > 2) return;
    // Tested after FinishAll: if this very update was left pending, it has just been completed and
    // its tag still stands in the slot.
    if (tag != 0 && journal.Read(slot).tag == tag) return;  // this line's update is in
    PackagingJournalSlot s{};
    std::memcpy(s.magic, kSlotMagic, sizeof kSlotMagic);
    s.pending = 1;
    s.tag = tag;
    s.count = static_cast<std::uint8_t>(changes.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
        PackagingJournalCard& c = s.cards[i];
        PackagingCardRecord card{};
        card.key.Assign(changes[i].key, true);
        bool found = false;
        file.ReadIS(&card, found);
        // Nothing has been written yet, so a failed read leaves both journal and cards as they
        // were.
        if (!file.OK()) return;
        if (!found) {
            // The lookup had the record as its buffer, so a new card starts from a cleared one
            // with the key set again.
            card = PackagingCardRecord{};
            card.key.Assign(changes[i].key, true);
        }
        c.found = found ? 1 : 0;
        c.before = card;
        c.after = card;
        // The change is applied to "after" alone; "before" must keep the bytes Finish compares
        // with the file.
        changes[i].change(c.after);
    }
    journal.Write(slot, s);
    Finish(file, s);
    if (file.OK()) journal.MarkDone(slot);
}

std::string PlanPackagingFollowUp(const DocumentRecord& oldLine, const DocumentRecord& newLine,
                                  int command) {
    if (!HasPackagingMaterialGroups() || newLine.firm == 0 || !IsPackagingLine(newLine)) return {};
    if (WorkingPeriod.MonthText.size() != 2 || WorkingPeriod.YearText2.size() != 2) return {};
    PackagingPlan plan;
    std::memcpy(plan.magic, kPlanMagic, sizeof kPlanMagic);
    // A station without a letter gets a zero character, which LetterSlot turns into slot 0.
    plan.letter = UserLetter.empty() ? '\0' : UserLetter[0];
    std::memcpy(plan.month, WorkingPeriod.MonthText.data(), 2);
    std::memcpy(plan.year, WorkingPeriod.YearText2.data(), 2);
    plan.command = static_cast<std::int16_t>(command);
    // The tag is drawn while planning and travels in the bytes, so applying the same bytes twice
    // brings the same tag.
    plan.tag = NewTag();
    plan.oldLine = oldLine;
    plan.newLine = newLine;
    return std::string(reinterpret_cast<const char*>(&plan), sizeof plan);
}

bool ApplyPackagingFollowUp(std::string_view bytes) {
    // Size and mark are both checked before the bytes are copied into the structure; other
    // follow-ups are refused with false and change nothing.
    if (bytes.size() != sizeof(PackagingPlan) ||
        std::memcmp(bytes.data(), kPlanMagic, sizeof kPlanMagic) != 0)
        return false;
    PackagingPlan plan;
    std::memcpy(&plan, bytes.data(), sizeof plan);
    PostPackagingLineOfMonth(std::string_view(plan.month, 2), std::string_view(plan.year, 2),
                             plan.oldLine, plan.newLine, plan.command, LetterSlot(plan.letter),
                             plan.tag);
    return true;
}

}  // namespace kavlen
