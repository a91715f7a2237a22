/*
 * Presents job sheets and their lines as lists for browsing and editing, on top of the keyed file
 * and the chains. TZakazListy lists a year's sheets by key, while TPolozkyZakLi lists one chain of
 * one sheet, with record numbers as its items. An edit takes an entry out of the list, changes a
 * copy and puts it back through TakeIn, which writes accepted changes to the chain. The list and
 * the chain must stay in step, index for index, and a changed head has to be fetched with Head()
 * before the lines are closed. The open and close functions manage the shared instances.
 */
#include "agendas/job_sheets/job_sheet_lists.h"

#include <algorithm>
#include <cstring>

#include "agendas/job_sheets/vehicles.h"
#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/item_keys.h"
#include "core/semaphore_file.h"
#include "partners/partner_register.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

std::unique_ptr<TZakazListy> JobSheetList;
std::unique_ptr<TPolozkyZakLi> JobSheetLines;
std::vector<std::string> DescriptionLines;

std::string JobSheetNumberText(const JobSheetRecord& record) {
    // Strips the leading blanks: a number stored as nine blanks and a 7 becomes just 7.
    return StripChar('L', ' ', std::string(record.number.View()));
}

// --- the job sheets of a year

TZakazListy::TZakazListy(int year)
    : TAccessCollectionF(nullptr, kAccessNoLoad), file_(new TJobSheetFile(year)) {
    File = file_;
    // The base class owns the file from here on; file_ is a second pointer to the same object and
    // must not be deleted.
    OwnsFile = true;
    RecordLocking = true;
    ItemName = "Zakázkový list;ho"_kam;
    CreateCache(50);
    LoadKeys(StaleLockClearFlag() != 0);
}

TZakazListy::~TZakazListy() {
    FreeCache();
}

void TZakazListy::SetNew(void* record) {
    TAccessCollectionF::SetNew(record);
    auto& r = *static_cast<JobSheetRecord*>(record);
    // The last key is the highest, so a list ending in 12 offers 13, padded to ten characters
    // again. An empty list keeps the number the base class put in.
    if (Count() > 0) r.number = PadLeft(10, IncNumStr(StripChar('L', ' ', KeyAt(Count() - 1))));
    CurrentRecord = r;
}

void TZakazListy::TakeOut(std::int32_t index, void* record) {
    TAccessCollectionF::TakeOut(index, record);
    std::memcpy(&CurrentRecord, record, sizeof CurrentRecord);
}

bool TZakazListy::Edit(void* record, int command) {
    // The vehicle list is open just for the duration of the edit and is closed whether or not it
    // was accepted.
    OpenVehicleList();
    const bool accepted = TAccessCollectionF::Edit(record, command);
    CloseVehicleList();
    return accepted;
}

void TZakazListy::GetText(std::int32_t index, std::string& line) {
    line.clear();
    JobSheetRecord r{};
    if (!FindRecord(index, &r)) return;
    line = IsJobSheetInvoiced(r) ? "\x05" : " ";
    line += ' ' + std::string(r.number.View()) + ' ' + DateNumToShortText(r.accepted) +
            PadLeft(5, std::to_string(r.customer)) + ' ';
    std::string name = PartnerName(r.customer);
    // Cut to 20 characters here and padded to 20 below, so that the column keeps its width.
    if (name.size() > 20) name.resize(20);
    line += PadLeftCh(name, 20, ' ');
}

void TZakazListy::ClearInvoicedAt(std::int32_t index) {
    if (index < 0 || index >= Count()) return;
    JobSheetRecord r{};
    r.number = KeyAt(index);
    // The record is read afresh and updated under one lock, so a change made by another station in
    // between is not lost.
    file_->LockWhole();
    bool found = false;
    file_->ReadIS(&r, found);
    if (found) {
        ClearJobSheetInvoiced(r);
        file_->UpdateLast(&r);
    }
    file_->UnlockWhole();
    // The cached copy still carries the invoiced flag and would go on being shown.
    DropCached(index);
}

// --- the lines of one chain

TPolozkyZakLi::TPolozkyZakLi(int year, const JobSheetRecord& record, int kind)
    : TAccessCollection(50, 10),
      year_(year),
      kind_(kind),
      sheet_(record),
      chain_(year, record, kind) {
    Reload();
    CreateCache(50);
}

TPolozkyZakLi::~TPolozkyZakLi() {
    DeleteAll();  // the items are record numbers
    FreeCache();
}

// Keeps item k equal to chain_.Lines()[k], so a list index also serves as a chain index. Record 0
// becomes a null Item, which is a valid entry here.
void TPolozkyZakLi::Reload() {
    DeleteAll();
    for (std::int32_t link : chain_.Lines())
        AtInsert(Count(), reinterpret_cast<Item>(static_cast<std::intptr_t>(link)));
}

void TPolozkyZakLi::SetNew(void* record) {
    JobSheetLine& line = *static_cast<JobSheetLine*>(record);
    line = ZeroLine();
    line.warehouse = WarehouseCount() > 0 ? WarehouseNumberAt(1) : 0;
    line.item = EmptyItemKey();
    line.sheetNumber = TextToLong(StripChar('B', ' ', std::string(sheet_.number.View())));
    editIndex_ = Count();
}

void TPolozkyZakLi::TakeOut(std::int32_t index, void* record) {
    editIndex_ = index;
    JobSheetLine& line = *static_cast<JobSheetLine*>(record);
    line = chain_.Read(index);
    if (kind_ == kPartsAndWork) {
        const std::string code = WarehouseNumberText(line.warehouse);
        if (FindWarehouse(code) == 0 || !OpenCardFile(code)) {
            ShowErrorBox("Sklad "_kam.str() + code + " neexistuje v seznamu skladů"_kam.str());
            NoDialog = true;
            // With -1 set, a later TakeIn neither writes nor inserts anything, and ConfirmDelete
            // refuses.
            editIndex_ = -1;
            return;
        }
    }
    TAccessCollection::TakeOut(index, record);
}

void TPolozkyZakLi::TakeIn(void* record) {
    JobSheetLine& line = *static_cast<JobSheetLine*>(record);
    if (IsNew) {
        // A rejected new line needs no undoing, since neither the chain nor the list has been
        // changed yet.
        if (!Accepted) return;
        // The rate of the item's card, read by the line editor's item check.
        if (line.warehouse >= 0 && ReadStockCard(line.warehouse, line.item.View()) &&
            CardFile->Found)
            line.vatRate = CardFile->Card.vatCode;
        // The chain comes first, because the list then takes the new record number from the end of
        // Lines().
        chain_.Append(line);
        AtInsert(Count(),
                 reinterpret_cast<Item>(static_cast<std::intptr_t>(chain_.Lines().back())));
        return;
    }
    if (editIndex_ < 0) return;  // not taken out
    if (Accepted) {
        if (line.warehouse >= 0 && ReadStockCard(line.warehouse, line.item.View()) &&
            CardFile->Found)
            line.vatRate = CardFile->Card.vatCode;
        chain_.Rewrite(editIndex_, line);
    }
    // An entry taken out goes back to its place even when the edit was cancelled; its record
    // number is the same either way.
    AtInsert(editIndex_,
             reinterpret_cast<Item>(static_cast<std::intptr_t>(chain_.Lines()[editIndex_])));
    editIndex_ = -1;
}

bool TPolozkyZakLi::ConfirmDelete(void* record) {
    if (editIndex_ < 0 || !TAccessCollection::ConfirmDelete(record)) return false;
    // TakeOut has already removed the list item, so only the chain still has to give up the line.
    // If the deletion is refused, editIndex_ stays set and TakeIn can put the item back.
    chain_.Unlink(editIndex_);
    editIndex_ = -1;
    return true;
}

void TPolozkyZakLi::DisabledCommands(std::int32_t index, CommandSet& commands) {
    TAccessCollection::DisabledCommands(index, commands);
    // sheet_ is the copy made when the lines were opened, so clearing the flag in the file later
    // does not change this until they are reopened.
    if (IsJobSheetInvoiced(sheet_)) {
        commands.Include(kCmNew);
        commands.Include(kCmDelete);
    }
}

void TPolozkyZakLi::GetText(std::int32_t index, std::string& line) {
    const JobSheetLine l = chain_.Read(index);
    if (l.warehouse < 0) {
        line = std::string(DescriptionText(l));
        return;
    }
    // The text stored in the line is the fallback when the warehouse or the stock card is not
    // found.
    std::string name(l.text.View());
    if (FindWarehouse(WarehouseNumberText(l.warehouse)) > 0 &&
        ReadStockCard(l.warehouse, l.item.View()) && CardFile && CardFile->Found)
        name = std::string(CardFile->Card.name.View());
    name.resize(30, ' ');
    line = ' ' + FormatItemCode(l.item.View()) + ' ' + name +
           RealToStr(l.quantity.ToDouble(), 10, 2) + RealToStr(l.price.ToDouble(), 11, 2);
}

std::vector<std::string> TPolozkyZakLi::DescriptionToStrings() {
    std::vector<std::string> texts = chain_.DescriptionTexts();
    for (std::string& text : texts) text = InputToScreen(text);
    return texts;
}

void TPolozkyZakLi::FromStrings(const std::vector<std::string>& screenTexts) {
    std::vector<std::string> texts;
    texts.reserve(screenTexts.size());
    for (const std::string& text : screenTexts) texts.push_back(ScreenToInput(text));
    chain_.WriteDescription(texts);
    // Reused and appended records give a new list of numbers, and cached lines may hold the old
    // texts of reused records.
    Reload();
    ClearCache();
}

// --- globals

void OpenJobSheetList(int year) {
    // Destroyed before the new list is built; the assignment alone would construct the new one
    // while the old still had its file open.
    JobSheetList.reset();
    JobSheetList = std::make_unique<TZakazListy>(year);
}

void CloseJobSheetList() {
    JobSheetList.reset();
}

void OpenJobSheetLines(int year, const JobSheetRecord& record, int kind) {
    // The old lines go first here too, so two lists never have their lines files open through this
    // pointer at once.
    JobSheetLines.reset();
    JobSheetLines = std::make_unique<TPolozkyZakLi>(year, record, kind);
}

void CloseJobSheetLines() {
    JobSheetLines.reset();
}

}  // namespace kavlen
