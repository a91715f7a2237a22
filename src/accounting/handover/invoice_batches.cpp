/*
 * Carries a batch of invoice tables from the batch folder to a medium and back. On the way out
 * WriteBatchPartners adds the partner table, NextBatchArchiveName picks the name for the history
 * archive, and WriteBatchToMedium packs the three files and clears the folder. On the way back
 * RestoreBatchFiles checks the archive's directory before it extracts, then moves the files in
 * through a scratch subfolder. These functions take no lock themselves: they share one folder, so
 * the caller holds BatchGuard around the whole sequence.
 */
#include "accounting/handover/invoice_batches.h"

#include <algorithm>

#include "accounting/books/cash_book.h"
#include "base/files/file_helpers.h"
#include "base/files/program_values.h"
#include "base/numbers/date_num.h"
#include "base/storage/rda_file.h"
#include "base/storage/zip_layer.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/partner_register.h"
#include "platform/file_search.h"
#include "platform/file_system.h"

namespace kavlen {

namespace {

// Upper case matters: RestoreBatchFiles compares these with upper-cased entry names.
// WriteBatchToMedium repeats the names in its own list, so both change together.
const char* const kBatchFiles[] = {"KOF.RDA", "UCSPO.RDA", "NAZVY11.RDA"};

// An archive's name as the ZIP layer takes it: without trailing blanks.
std::string ZipName(std::string_view name) {
    std::string trimmed(name);
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    return trimmed;
}

}  // namespace

std::string BatchFolder() {
    return DataDirectory + "\\WORK";
}

BatchGuard::BatchGuard() : file_(DataDirectory + "\\WORK.LCK") {}

void WriteBatchPartners(const std::vector<std::int32_t>& partners) {
    const std::string data = BatchFolder() + "\\NAZVY11.RDA";
    ForceFileDir(data);
    TRdaFile table;
    table.Init('W', CommonDefinition("NAZVY11"), data);
    for (std::int32_t number : partners) {
        if (!table.OK()) break;
        PartnerRecord record{};
        ReadPartner(number, record);
        if (!PartnerRegister || !PartnerRegister->LastFound) continue;
        const std::vector<std::uint8_t>& raw = PartnerRegister->LastRaw;
        auto buffer = table.RecordBuffer();
        // Zeroed for each partner, so a raw record shorter than the table's leaves no bytes of the
        // partner before it; a longer one is cut to the buffer.
        std::fill(buffer.begin(), buffer.end(), 0);
        std::copy_n(raw.begin(), std::min(raw.size(), buffer.size()), buffer.begin());
        // Set after the raw copy, which would otherwise overwrite it.
        table.SetText("POZNAM", "0");
        std::int32_t n = 0;
        table.Append(n);
    }
    table.Done();
}

std::string NextBatchArchiveName(bool cancellation) {
    const DateParts today = DecodeDateNum(TodayNum());
    const std::string base = DataDirectory + (cancellation ? "\\EY" : "\\EX") +
                             IntToStrZero(today.day, 2) + IntToStrZero(today.month, 2) +
                             IntToStrZero(today.year % 100, 2);
    // With EX050324.001 and EX050324.003 present the result is EX050324.004: a gap is not filled.
    // With none present the name ends in .001.
    int highest = 0;
    SearchRec rec;
    for (int rc = FindFirst(base + ".*", kFaAnyFile, rec); rc == 0; rc = FindNext(rec))
        if (rec.name.size() >= 3)
            highest = std::max(highest, TextToInt(rec.name.substr(rec.name.size() - 3)));
    FindClose(rec);
    return base + "." + IntToStrZero(highest + 1, 3);
}

std::string BatchZipName() {
    if (!GlobalSettings.newBatchFileNames) return "KAVLEN";
    // Year text 24, month text 03 and site 7 give KAVL2403.7.
    return "KAVL" + WorkingPeriod.YearText2 + WorkingPeriod.MonthText + "." + SiteCode;
}

bool WriteBatchToMedium(std::string_view targetPath) {
    // A target given with or without trailing backslashes ends up the same, so the join below puts
    // in exactly one.
    std::string path(targetPath);
    while (!path.empty() && path.back() == '\\') path.pop_back();
    // The result is kept before the folder is emptied, which happens after a failed write too.
    const bool written = ZipAddFiles(ZipName(path + "\\" + BatchZipName()), BatchFolder(),
                                     "KOF.RDA UCSPO.RDA NAZVY11.RDA", 0) == 0;
    EmptyBatchFolder();
    return written;
}

void EmptyBatchFolder() {
    for (const char* file : kBatchFiles) DeleteFile(BatchFolder() + "\\" + file);
    RemoveFolder(BatchFolder());
}

BatchRestore RestoreBatchFiles(std::string_view archive, const std::vector<std::string>& files) {
    std::vector<ZipEntryInfo> entries;
    if (!ReadZipDirectory(archive, &entries))
        return {false, "Dávku "_win.str() + std::string(archive) + " nelze přečíst."_win.str()};
    const auto holds = [&](std::string_view file) {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const ZipEntryInfo& e) { return UpperStr(e.name) == file; });
    };
    // The whole entry name is compared, so WORK\KOF.RDA is refused like a foreign file. Nothing
    // has been extracted yet and the batch folder is untouched.
    for (const ZipEntryInfo& entry : entries)
        if (std::none_of(std::begin(kBatchFiles), std::end(kBatchFiles),
                         [&](const char* f) { return UpperStr(entry.name) == f; }))
            return {false, "Dávka "_win.str() + std::string(archive) +
                               " obsahuje cizí soubor "_win.str() + entry.name};
    // The ZIP layer passes over a name the archive lacks: asked here first.
    // A batch of the KOF-only mode has no posting table.
    std::vector<std::string> present, missing;
    for (const std::string& f : files) (holds(UpperStr(f)) ? present : missing).push_back(f);
    std::erase_if(missing, [](const std::string& f) { return UpperStr(f) == "UCSPO.RDA"; });
    if (!missing.empty()) {
        std::string names;
        for (const std::string& f : missing) names += (names.empty() ? "" : ", ") + f;
        return {false, "Dávka "_win.str() + std::string(archive) +
                           (missing.size() == 1 ? " neobsahuje soubor "_win.str()
                                                : " neobsahuje soubory "_win.str()) +
                           names + "; nelze ji použít."_win.str()};
    }
    const std::string work = BatchFolder(), scratch = BatchFolder() + "\\RESTORE";
    // ForceFileDir is given a file path and makes its folders; X only stands in for the file name.
    ForceFileDir(scratch + "\\X");
    std::string list;
    for (const std::string& f : present) list += f + " ";
    // A failed extraction has been reported by the ZIP layer.
    const bool extracted = ZipExtractFiles(ZipName(archive), scratch, list, 0) == 0;
    std::string refusal;
    // The loop runs to its end even after a refusal or a failed extraction, because the scratch
    // files must be gone before RemoveFolder.
    for (const std::string& f : present) {
        if (extracted && refusal.empty()) {
            // The old file goes only once the extraction has succeeded, and its removal clears the
            // way for the move.
            DeleteFile(work + "\\" + f);
            if (!FileFound(scratch + "\\" + f) ||
                MoveFile(scratch + "\\" + f, work + "\\" + f) != 0)
                refusal = "Soubor "_win.str() + f + " dávky "_win.str() + std::string(archive) +
                          " nelze obnovit do složky "_win.str() + work + ".";
        }
        DeleteFile(scratch + "\\" + f);
    }
    RemoveFolder(scratch);
    return {extracted && refusal.empty(), refusal};
}

}  // namespace kavlen
