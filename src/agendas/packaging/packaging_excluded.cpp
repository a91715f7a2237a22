/*
 * Keeps the partners struck off the packaging accounts as sorted texts and converts them to and
 * from the 16-bit numbers of the file. Numbers read from the file and those given to TakeIn both
 * pass through Add, so sorting and search meet one text form. OpenExcludedCustomers fills the
 * program-wide list that IsExcludedFromPackaging asks, and the answer depends on it until
 * CloseExcludedCustomers. SaveExcludedCustomers writes the list it is given, not the program-wide
 * one.
 */
#include "agendas/packaging/packaging_excluded.h"

#include <cstring>

#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/code_list_files.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"

namespace kavlen {

std::unique_ptr<TBlokObalKon> ExcludedCustomers;

std::string ExcludedCustomersFileName() {
    return WorkingPeriod.YearDataDir + "KVKOB.M" + WorkingPeriod.MonthText;
}

TBlokObalKon::TBlokObalKon() : TAccessCollection(10, 10) {}

TBlokObalKon::~TBlokObalKon() {
    // Emptied here and not left to the base destructor, where a virtual call would no longer reach
    // this class's FreeItem.
    FreeAll();
}

void TBlokObalKon::FreeItem(Item item) {
    FreeString(item);
}

int TBlokObalKon::Compare(Key key1, Key key2) {
    const auto& a = *static_cast<const std::string*>(key1);
    const auto& b = *static_cast<const std::string*>(key2);
    return a < b ? -1 : (a == b ? 0 : 1);
}

void TBlokObalKon::GetText(std::int32_t index, std::string& line) {
    line = *ItemAt<std::string>(index);
}

void TBlokObalKon::SetNew(void* record) {
    std::memset(record, 0, sizeof(std::uint16_t));
}

void TBlokObalKon::Add(std::uint16_t partner) {
    // Partner 12 becomes "  12"; the leading spaces make the text order of numbers up to four
    // digits the numeric order, 12 before 1000.
    InsertOrFree(new std::string(IntToStrWidth(partner, 4)));
    ClearCache();
}

void TBlokObalKon::TakeIn(void* record) {
    std::uint16_t partner = 0;
    std::memcpy(&partner, record, sizeof partner);
    Add(partner);
}

void TBlokObalKon::TakeOut(std::int32_t index, void* record) {
    // The padding spaces are stripped before the text is turned back into a number.
    const auto partner =
        static_cast<std::uint16_t>(TextToLong(StripChar('B', ' ', *ItemAt<std::string>(index))));
    std::memcpy(record, &partner, sizeof partner);
    AtFree(index);
    ClearCache();
}

bool TBlokObalKon::Holds(int partner) {
    std::string text = IntToStrWidth(partner, 4);
    std::int32_t index = 0;
    return Search(&text, index);
}

std::vector<std::uint16_t> TBlokObalKon::Numbers() const {
    std::vector<std::uint16_t> numbers;
    for (std::int32_t i = 0; i < Count(); ++i)
        numbers.push_back(
            static_cast<std::uint16_t>(TextToLong(StripChar('B', ' ', *ItemAt<std::string>(i)))));
    return numbers;
}

void OpenExcludedCustomers() {
    ExcludedCustomers = std::make_unique<TBlokObalKon>();
    std::string bytes;
    // The empty list is already in place, so a failed read leaves it open and excluding nobody.
    if (ReadWholeFile(ExcludedCustomersFileName(), bytes) != 0) return;
    // An odd last byte is ignored: five bytes give the records at 0 and 2, and 4 + 1 < 5 ends the
    // loop.
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        std::uint16_t partner = 0;
        std::memcpy(&partner, bytes.data() + at, sizeof partner);
        ExcludedCustomers->Add(partner);
    }
}

void CloseExcludedCustomers() {
    ExcludedCustomers.reset();
}

bool IsExcludedFromPackaging(int partner) {
    return ExcludedCustomers && ExcludedCustomers->Holds(partner);
}

void SaveExcludedCustomers(const TBlokObalKon& list) {
    std::string bytes;
    for (std::uint16_t partner : list.Numbers())
        bytes.append(reinterpret_cast<const char*>(&partner), sizeof partner);
    const std::string name = ExcludedCustomersFileName();
    if (const int rc = ReplaceFileContents(name, bytes); rc != 0) ShowIOError(name, rc);
}

}  // namespace kavlen
