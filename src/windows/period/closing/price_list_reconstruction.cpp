/*
 * Rebuilds a price list by passing its records and the pending prices through an external sort
 * into a work file, which then takes the list's name. ReconstructPriceLists picks the lists from
 * the settings and hands them one by one to ReconstructOnePriceList. There the input step filters
 * and may reprice, the sort brings equal keys together, and the output step keeps one record per
 * key. The old list stays open against writers from the first read until the rename. RepricedPrice
 * is plain arithmetic for a caller's repricing hook.
 */
#include "windows/period/closing/price_list_reconstruction.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/files/file_helpers.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/storage/external_sort.h"
#include "base/storage/indexed_file.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_sections.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/prices/price_list.h"
#include "partners/prices/price_list_ext.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "platform/file_variable.h"
#include "platform/host_path.h"
#include "ui/dialogs/dialog_runner.h"

namespace kavlen {

namespace {

// Lists whose engine errors are reported to the run, not fatal.
class TRebuiltList : public TIndexedFile {
public:
    // The flag is sticky: nothing here clears it, so one test after a run of calls also catches an
    // error raised early in the run.
    void ErrorNotify(std::int32_t) override { failed = true; }
    bool failed = false;
};

// Expects the text already padded to fifteen characters, or the two whole-text tests could not
// match. Type 1 takes digits and blanks; type 3 takes blanks, capitals and the range '-' to '9',
// which also covers '.' and '/'; other types take codes 32 to 127. The loop variable is unsigned
// so that bytes above 127 do not turn negative.
bool KeyTextAllowed(const std::string& text, int keyType) {
    if (text == std::string(15, '0') || text == std::string(15, ' ')) return false;
    for (unsigned char c : text) {
        switch (keyType) {
            case 1:
                if (c != ' ' && (c < '0' || c > '9')) return false;
                break;
            case 3:
                if (c != ' ' && !(c >= '-' && c <= '9') && !(c >= 'A' && c <= 'Z')) return false;
                break;
            default:
                if (c < ' ' || c > 127) return false;
        }
    }
    return true;
}

std::string KeyText15(std::string_view stored) {
    std::string text = ItemKeyText(stored);
    text.resize(15, ' ');
    return text;
}

// The next numbered folder of Ceniky.Arc\ and the copy of the list into it.
bool ArchivePriceList(const std::string& list) {
    // Numbers run on from the highest folder present and gaps are not refilled: with 000001 and
    // 000007 there, the copy goes into 000008. A missing archive folder leaves highest at 0 and
    // gives 000001.
    const std::string archive = WorkingPeriod.YearDataDir + "Ceniky.Arc\\";
    long highest = 0;
    std::error_code ec;
    const std::string host = HostPath(archive);
    if (std::filesystem::is_directory(host, ec))
        for (const auto& entry : std::filesystem::directory_iterator(host, ec)) {
            const std::string name = entry.path().filename().string();
            // Names that are not all digits are passed over, since std::stol throws on text
            // without a leading number.
            if (name.empty() ||
                !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
                continue;
            highest = std::max(highest, std::stol(name));
        }
    const std::string folder = archive + IntToStrZero(static_cast<int>(highest + 1), 6) + "\\";
    ForceFileDir(folder + "X");
    const std::size_t slash = list.find_last_of("\\/");
    return CopyFile(list, folder + list.substr(slash == std::string::npos ? 0 : slash + 1),
                    false) == 0;
}

// KVCEN.002 gives KVCEN.$$$ in the same folder, so the later rename stays within one directory.
// Lists that differ only in extension share this work name and must be rebuilt one after another.
std::string WorkNameBeside(const std::string& list) {
    const std::size_t dot = list.find_last_of('.');
    return (dot == std::string::npos ? list : list.substr(0, dot)) + ".$$$";
}

std::string CodeText(std::string_view warehouse) {
    return std::string(warehouse);
}

}  // namespace

// Type 1 adds the value, any other type treats it as a percentage: 23.37 with 10 gives 25.707.
// Rounding 0 then yields 25.71, 1 yields 25.70, 2 goes through 25.70 to 25.50, and 3 yields 26.00.
// A negative value lowers the price.
double RepricedPrice(const RepricingChoice& choice, double old) {
    long double price = choice.type == 1
                            ? static_cast<long double>(old) + choice.value
                            : (static_cast<long double>(choice.value) + 100.0L) * old / 100.0L;
    switch (choice.rounding) {
        case 1:
            return RoundReal(1, price);
        case 2:
            return RoundToHalfUnit(RoundReal(1, price));
        case 3:
            return RoundReal(0, price);
        default:
            return RoundMoney(price);
    }
}

bool ReconstructOnePriceList(std::string_view warehouse, const PriceRecordHook& reprice) {
    const std::string list = ActivePriceListName(warehouse);
    const std::string pending = PriceListFileName(warehouse);
    // Refused before the archive copy, so a list in use leaves no new archive folder behind.
    if (FileInUse(list)) {
        ShowErrorBox(std::string("Ceník "_kam) + CodeText(warehouse) +
                     std::string(" sdílen jinou stanicí"_kam));
        return false;
    }
    if (FileOrFolderExists(list)) ArchivePriceList(list);
    if (!EnsurePriceListFile(warehouse)) return false;

    // The other stations may read the list but not write it until the rebuilt
    // list has taken its name: a price stored into the old file meanwhile
    // would go with it. A station that opens the list in the meantime waits
    // and then opens the rebuilt one.
    TRebuiltList source;
    std::uint8_t header[kPriceListRecLen] = {};
    // FileMode is shared by later opens, so it is put back straight after ResetSE, before any
    // early return.
    const int savedMode = FileMode;
    FileMode = kOpenReadWrite | kShareDenyWrite;
    source.ResetSE(list, header);
    FileMode = savedMode;
    if (!source.OK() || source.failed) {
        source.CloseNoUpdate();
        ShowErrorBox(std::string("Ceník: "_kam) + source.ErrorMessage);
        return false;
    }
    const std::string work = WorkNameBeside(list);
    TRebuiltList rebuilt;
    rebuilt.CompareMode = source.CompareMode;
    std::uint8_t workHeader[kPriceListRecLen] = {};
    std::memcpy(workHeader, header, sizeof workHeader);
    rebuilt.RewriteSE(work, kPriceListRecLen, kPriceListBlockFactor, workHeader);
    if (!rebuilt.OK() || rebuilt.failed) {
        source.CloseNoUpdate();
        ShowErrorBox(std::string("Ceník: "_kam) + rebuilt.ErrorMessage);
        return false;
    }
    const int keyType = WorkingPeriod.ItemKeyType;
    // SortRecords reports only its own errors; a failed read inside the input step has to be
    // carried out through this flag.
    bool readFailed = false;
    std::int32_t written = 0;
    auto input = [&] {
        PriceListRecord record{};
        if (!source.First()) {
            while (!source.Eof() && source.OK()) {
                source.ReadSE(&record);
                if (!source.OK() || source.failed) {
                    readFailed = true;
                    break;
                }
                const std::string text = KeyText15(record.key.View());
                if (!KeyTextAllowed(text, keyType)) continue;
                // The key is encoded again from the padded text, so records whose texts are equal
                // also carry equal keys.
                record.key = ItemKeyFromText(text);
                // Tested before the hook: adding a fixed amount of 1.5 to a record without prices
                // would give it one and keep it in the list.
                if (IsEmptyPriceRecord(record)) continue;
                if (reprice) reprice(record);
                SortPut(&record);
            }
        }
        // Pending records go to the sort without the key check, the empty check or the hook, so a
        // repricing run merges them unchanged.
        if (FileOrFolderExists(pending)) {
            std::ifstream in(HostPath(pending), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
            // A file that cannot be opened sets the fail bit without the end bit, so it counts as
            // a failed read and not as an empty file.
            if (!in.good() && !in.eof()) readFailed = true;
            // A size that is not a whole number of records fails the rebuild before any pending
            // record is sorted.
            if (bytes.size() % kPriceListRecLen != 0) readFailed = true;
            for (std::size_t at = 0; !readFailed && at + kPriceListRecLen <= bytes.size();
                 at += kPriceListRecLen) {
                std::memcpy(&record, bytes.data() + at, kPriceListRecLen);
                // The -1 is a marker that sorts a pending record ahead of a list record with the
                // same key and a base price of 0 or more. The output step turns it back into 0.
                record.basePrice = -1.0L;
                SortPut(&record);
            }
        }
    };
    auto output = [&] {
        PriceListRecord record{};
        std::string previous;
        bool first = true;
        while (!SortEnd()) {
            SortGet(&record);
            if (static_cast<long double>(record.basePrice) < 0) record.basePrice = 0.0L;
            const std::string text = KeyText15(record.key.View());
            // The sort puts the lowest base price first within a key, so the first record of a
            // group is kept and the rest are skipped.
            if (!first && text == previous) continue;
            first = false;
            previous = text;
            rebuilt.WriteSE(&record);
            ++written;
        }
    };
    // Compares the same padded text that the output step uses to find duplicates; a different
    // order could separate them.
    auto less = [](const void* a, const void* b) {
        const auto* x = static_cast<const PriceListRecord*>(a);
        const auto* y = static_cast<const PriceListRecord*>(b);
        const std::string kx = KeyText15(x->key.View()), ky = KeyText15(y->key.View());
        if (kx != ky) return kx < ky;
        return static_cast<long double>(x->basePrice) < static_cast<long double>(y->basePrice);
    };
    const std::int32_t rc = SortRecords(kPriceListRecLen, input, output, less);
    const bool failed = rc != kSortOk || readFailed || rebuilt.failed || !rebuilt.OK();
    if (failed) {
        source.CloseNoUpdate();
        rebuilt.CloseNoUpdate();
        DeleteFile(work);
        std::string reason = rc != kSortOk ? SortErrorText(rc) : rebuilt.ErrorMessage;
        ShowErrorBox(std::string("Ceník: chyba třídění"_kam) + "\r" + reason);
        return false;
    }
    // Closing can still fail, so the error state is tested again before the work file may replace
    // the list.
    rebuilt.CloseIS();
    if (rebuilt.failed || !rebuilt.OK()) {
        source.CloseNoUpdate();
        DeleteFile(work);
        ShowErrorBox(std::string("Ceník: chyba třídění"_kam) + "\r" + rebuilt.ErrorMessage);
        return false;
    }
    // A pending record would have been written, so zero also means the pending file is absent or
    // empty. The outcome counts as success.
    if (written == 0) {
        // Nothing survived the rebuild: the list stays as it was.
        source.CloseNoUpdate();
        DeleteFile(work);
        return true;
    }
    // The backup has one fixed name, so it holds the list replaced last. If this copy fails, &&
    // skips the rename and the old list stays.
    const std::string backup = WorkingPeriod.YearDataDir + "KVCEN.999";
    const bool replaced = CopyFile(list, backup, false) == 0 && RenameFileOver(work, list) == 0;
    // Only now may the others write again, into the rebuilt list.
    source.CloseNoUpdate();
    if (!replaced) {
        DeleteFile(work);
        ShowErrorBox(std::string("Ceník: chyba třídění"_kam) + "\r" + list);
        return false;
    }
    // If a run stops just before this, the next one merges the same prices again, and the marker
    // lets them win again.
    if (FileOrFolderExists(pending)) DeleteFile(pending);
    return true;
}

bool ReconstructPriceLists(const PriceRecordHook& reprice) {
    if (Ks3ParConfig.salesPriceLevels <= 0) return true;
    if (Ks3ParConfig.priceListPerWarehouse == 0) return ReconstructOnePriceList("", reprice);
    bool ok = true;
    // Warehouses count from 1. The rebuild stands to the left of && in the loop, so an earlier
    // failure does not skip the later lists.
    for (int n = 1; n <= WarehouseCount(); ++n)
        ok = ReconstructOnePriceList(WarehouseCodeAt(n), reprice) && ok;
    return ok;
}

// The price list is closed first because the rebuild renames a new file over it. The extension
// list is rebuilt afterwards whatever the outcome of the main rebuild.
void ReconstructPriceList() {
    ClosePriceList();
    ShowInformView("Rekonstrukce ceníku zboží"_kam, [](TInformView&) { ReconstructPriceLists(); });
    if (GlobalSettings.intrastatRecords) {
        std::string message;
        if (!RebuildPriceListExt(message)) ShowErrorBox(message);
    }
}

}  // namespace kavlen
