/*
 * Keeps the list of green-diesel items in memory, sorted, and carries it between that list and
 * KVC06.DAT as a whole. Loading copies each record to the heap and Insert places it by Compare;
 * saving walks the sorted list into a work file first, then replaces the data file with its bytes.
 * An editor is expected to hold the lock file meanwhile, but neither loading nor saving checks for
 * it.
 */
#include "accounting/statutory/green_diesel_items.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/storage/indexed_file.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/code_list_files.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/item_keys.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/cards/stock_item_lookup.h"
#include "stock/documents/document_arithmetic.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

namespace {

constexpr std::int32_t kBlockFactor = 10;

std::string KeyText(const GreenDieselItemRecord& r) {
    return PadRight(15, ItemKeyText(r.item.View()));
}

std::string LockFileName() {
    return DataDirectory + "\\KVC06.LCK";
}
std::string WorkFileName() {
    return DataDirectory + "\\KVC06.$$$";
}

}  // namespace

std::string GreenDieselFileName() {
    return DataDirectory + "\\KVC06.DAT";
}

TPolozkyZN::TPolozkyZN() : TAccessCollection(10, 10) {}
TPolozkyZN::~TPolozkyZN() {
    // The list is emptied here because FreeItem is virtual: once the base destructor runs, this
    // class's override can no longer be reached.
    FreeAll();
}

void TPolozkyZN::FreeItem(Item item) {
    delete static_cast<GreenDieselItemRecord*>(item);
}

// Warehouse decides first as a number, the item key text only between equals, so 1001/"300" comes
// before 1002/"100". Rate and mark take no part, so two records that differ only in these count as
// the same item.
int TPolozkyZN::Compare(Key key1, Key key2) {
    const auto& a = *static_cast<const GreenDieselItemRecord*>(key1);
    const auto& b = *static_cast<const GreenDieselItemRecord*>(key2);
    const std::int32_t wa = a.warehouse, wb = b.warehouse;
    if (wa != wb) return wa < wb ? -1 : 1;
    const std::string ka = KeyText(a), kb = KeyText(b);
    return ka < kb ? -1 : (ka == kb ? 0 : 1);
}

bool TPolozkyZN::Holds(const GreenDieselItemRecord& record) {
    std::int32_t index = 0;
    return Search(&record, index);
}

void TPolozkyZN::GetText(std::int32_t index, std::string& line) {
    const GreenDieselItemRecord& r = At(index);
    std::string name;
    // An item without a readable card still gets its line, with the name column left blank.
    if (ReadStockCard(r.warehouse, r.item.View()) && CardFile) name = CardFile->Card.name.Str();
    line = WarehouseDisplayText(r.warehouse) + " " + FormatItemCode(r.item.View()) + " " +
           PadRight(30, name) + RealToStr(r.rate, 6, 0);
}

// Zeroing the whole record also sets the item's length byte to 0, so a new item starts with an
// empty key. Without any warehouse the number stays 0.
void TPolozkyZN::SetNew(void* record) {
    auto& r = *static_cast<GreenDieselItemRecord*>(record);
    std::memset(&r, 0, sizeof r);
    r.warehouse = WarehouseCount() > 0 ? WarehouseNumberAt(1) : 0;
    r.rate = 8150.0;
    r.mark = 'N';
}

void TPolozkyZN::TakeIn(void* record) {
    Insert(new GreenDieselItemRecord(*static_cast<GreenDieselItemRecord*>(record)));
}

// The record is copied out before AtFree, which destroys the list's own copy.
void TPolozkyZN::TakeOut(std::int32_t index, void* record) {
    std::memcpy(record, &At(index), sizeof(GreenDieselItemRecord));
    AtFree(index);
}

std::unique_ptr<TPolozkyZN> OpenGreenDieselItems() {
    auto list = std::make_unique<TPolozkyZN>();
    if (!FileOrFolderExists(GreenDieselFileName())) return list;
    TIndexedFile file;
    std::uint8_t header[sizeof(GreenDieselItemRecord)]{};
    file.ResetSE(GreenDieselFileName(), header);
    if (file.OK() && !file.First()) {
        GreenDieselItemRecord r;
        while (file.OK() && !file.Eof()) {
            file.ReadSE(&r);
            if (!file.OK()) break;
            list->Insert(new GreenDieselItemRecord(r));
        }
    }
    if (file.IsOpen()) file.CloseIS();
    return list;
}

bool SaveGreenDieselItems(TPolozkyZN& list) {
    // Loaded in sequence into a work file, whose bytes then replace the file
    // at once.
    DeleteFile(WorkFileName());
    {
        TIndexedFile work;
        std::uint8_t header[sizeof(GreenDieselItemRecord)]{};
        work.InitRewrite(WorkFileName(), sizeof(GreenDieselItemRecord), kBlockFactor, header);
        // Records go out in list order, which is already key order; the first failed write ends
        // the loop.
        for (std::int32_t i = 0; i < list.Count() && work.OK(); ++i) work.WriteSE(&list.At(i));
        const bool ok = work.OK();
        work.CloseIS();
        // OK is tested again after CloseIS, because closing can fail too. The block ends here so
        // that the work file is closed before its bytes are read.
        if (!ok || !work.OK()) {
            ShowErrorBox(work.ErrorMessage);
            DeleteFile(WorkFileName());
            return false;
        }
    }
    std::string bytes;
    int rc = ReadWholeFile(WorkFileName(), bytes);
    if (rc == 0) rc = ReplaceFileContents(GreenDieselFileName(), bytes);
    DeleteFile(WorkFileName());
    if (rc != 0) ShowIOError(GreenDieselFileName(), rc);
    return rc == 0;
}

bool GreenDieselEditLock::Acquire() {
    constexpr int kShareExclusive = 0x10;
    // The open handle itself is the lock, so it stays in the member after a successful call.
    return handle_.OpenHost(HostPath(LockFileName()), kOpenReadWrite | kShareExclusive, true) == 0;
}

}  // namespace kavlen
