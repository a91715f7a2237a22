/*
 * Holds the lines of the open document, which other code can reach through CurrentLineList. Edit
 * opens the card file of the line's warehouse before handing over to the base class, because the
 * line dialog checks and posts against the global CardFile. After an accepted line it records the
 * last one in PreviousDocumentRecord, which the lines window gives to the next new line as its
 * predecessor.
 */
#include "stock/document_line_list.h"

#include "app/core/item_keys.h"
#include "app/core/program_ini.h"
#include "stock/movement_type_link.h"
#include "base/code_page_literal.h"
#include "base/message_box.h"
#include "stock/document_file.h"
#include "stock/stock_card_file.h"

namespace kavlen {

TSeznamB* CurrentLineList = nullptr;

TSeznamB::TSeznamB(int position, int loadSwitch) : TSeznamB_(position, loadSwitch) {
    CreateCache(30);
    CurrentLineList = this;
}

TSeznamB::~TSeznamB() {
    // A newer list may have taken over the pointer; then it is left alone.
    if (CurrentLineList == this) CurrentLineList = nullptr;
}

std::vector<DocumentRecord> TSeznamB::Records() const {
    std::vector<DocumentRecord> out;
    out.reserve(static_cast<std::size_t>(Count()));
    for (std::int32_t i = 0; i < Count(); ++i) out.push_back(Line(i)->Record);
    return out;
}

bool TSeznamB::ShowsCountryOfOrigin() const {
    if (!GlobalSettings.intrastatRecords) return false;
    return Buffer.vatKindOverride == 8 ||
           (MovementCharacteristic(MovementType) == 1 && CurrentLineRecord.costPlant / 1000 != 0);
}

bool TSeznamB::CanFixCountry() const {
    return ShowsCountryOfOrigin() && MovementCharacteristic(MovementType) == 4;
}

// A negative record number matches no stored line, so nothing is left out: lines of 100 and 50
// give 150.
double TSeznamB::OtherLinesTotal(std::int32_t recordNumber) const {
    long double total = 0;
    for (std::int32_t i = 0; i < Count(); ++i)
        if (Line(i)->RecordNumber != recordNumber || recordNumber < 0) total += static_cast<long double>(Line(i)->Record.amount);
    return static_cast<double>(total);
}

void TSeznamB::GetText(std::int32_t index, std::string& line) {
    const DocumentRecord& r = Line(index)->Record;
    if ((static_cast<std::uint16_t>(r.flags) & kDocText) == kDocText && (r.flags & kDocMovement) == 0) {
        // A text line keeps a length-prefixed string from offset 2 of the record; the length is
        // capped at 120.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&r) + 2;
        line.assign(reinterpret_cast<const char*>(bytes + 1), std::min<std::size_t>(bytes[0], 120));
        return;
    }
    line = TDocumentFile::LineListLine(r, 1, {}, false);
}

void TSeznamB::DisabledCommands(std::int32_t index, CommandSet& commands) {
    commands = CommandSet();
    for (int c : LineDisabledCommands(Records(), index, CommandState)) commands.Include(c);
}

bool TSeznamB::Edit(void* record, int command) {
    const auto& r = *static_cast<const DocumentRecord*>(record);
    // Only a new line of type 88 or 89 may start without an open card file.
    if (!(command == kCmNew && (r.movementType == 88 || r.movementType == 89))) {
        if (!OpenCardFileOfWarehouse(r.warehouse) || !CardFile) return false;
    }
    if (command == kCmEdit && CardFile) {
        CardFile->ReadCard(r.item.View());
        if (!CardFile->Found) {
            ShowErrorBox("Položka není na skladě"_kam);
            return false;
        }
    }
    const bool accepted = TSeznamB_::Edit(record, command);
    if (accepted) PreviousDocumentRecord = LastLineRecordNumber();
    return accepted;
}

}  // namespace kavlen
