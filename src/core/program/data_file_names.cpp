/*
 * Composes paths by joining a base directory, a fixed stem and the period, warehouse or user
 * parts. Builders that are given a year go through YearDataDir, while several others read
 * WorkingPeriod, so the period must be set before they are called. Nothing is cached apart from
 * what WorkingPeriod already holds, so a changed global shows in the next name built from it.
 * SaveTimestampedCopy is the one function here that works on the files themselves, using the clock
 * texts to name its folder.
 */
#include "core/program/data_file_names.h"

#include "base/files/file_helpers.h"
#include "base/files/path_parts.h"
#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/working_period.h"

namespace kavlen {

std::string AccountingDataDirectory;
std::string VjDataDirectory;
std::string ProductFolder;
std::string XwDataDirectory;
bool ProductDirectoryMode = false;
std::string ModemInputPathSetting;

namespace {

// Plant and centre of a warehouse text "ZZ/SSS" joined: "01005".
std::string WarehouseNamePart(std::string_view warehouse) {
    // The start is checked first because substr throws when it lies beyond the end; a short text
    // just gives a shorter part. The character at index 2 is skipped whatever it is: "01/005"
    // gives "01" and "005", but "01005" gives "01" and "05".
    auto part = [warehouse](std::size_t from, std::size_t n) {
        return from < warehouse.size() ? std::string(warehouse.substr(from, n)) : std::string();
    };
    return part(0, 2) + part(3, 3);
}

std::string LastThree(std::string_view text) {
    return std::string(text.size() > 3 ? text.substr(text.size() - 3) : text);
}

std::string ModemDir(std::string_view leaf) {
    // The firm is told by the end of DataDirectory: "F:\FIRMA" gives "RMA", hence "\QD\MODIRMA"
    // or, in product mode, "\ZiroZ98\RMA\MODI". Firms whose directories end in the same three
    // characters share a folder. Unlike the year directories, the result has no trailing
    // backslash.
    std::string firm = LastThree(DataDirectory);
    if (ProductDirectoryMode) return "\\ZiroZ98\\" + firm + "\\" + std::string(leaf);
    return "\\QD\\" + std::string(leaf) + firm;
}

}  // namespace

std::string YearDataDirOfKind(std::string_view yy, std::string_view kind) {
    return DataDirectory + "\\DATA." + std::string(kind) + std::string(yy) + "\\";
}

std::string YearDataDir(std::string_view yy) {
    return YearDataDirOfKind(yy, "R");
}

std::string ModemInputDir() {
    // The setting is returned as it stands, without a firm part, and ModemOutputDir does not look
    // at it.
    if (!ModemInputPathSetting.empty()) return ModemInputPathSetting;
    return ModemDir("MODI");
}

std::string ModemOutputDir() {
    return ModemDir("MODO");
}

std::string DocumentFileName(std::string_view monthText, std::string_view yy, std::string_view u) {
    return YearDataDir(yy) + "KVD01" + std::string(u) + ".M" + std::string(monthText);
}

std::string InvoiceFileNameOf(std::string_view monthText, std::string_view u) {
    std::string name = "KVF01" + std::string(u);
    // An empty month text selects the index name. The cut to 14 characters takes from the end, so
    // a long u loses the extension: "LONGLETTERS" gives "KVF01LONGLETTE", while "1" gives the ten
    // characters of "KVF011.IND". Month names are not cut.
    if (monthText.empty())
        name = (name + ".IND").substr(0, 14);
    else
        name += ".M" + std::string(monthText);
    return WorkingPeriod.YearDataDir + name;
}

std::string InvoiceFileName(std::string_view monthText) {
    return InvoiceFileNameOf(monthText, UserLetter);
}

std::string InvoiceIndexFileName() {
    return InvoiceFileNameOf({}, UserLetter);
}

std::string StockCardFileName(std::string_view warehouse, std::string_view suffix,
                              std::string_view yy) {
    return YearDataDir(yy) + "KVM" + WarehouseNamePart(warehouse) + ".M" + std::string(suffix);
}

std::string CardIndexFileName(std::string_view suffix, int kind) {
    // Every kind other than 1 gets the name with the underscore.
    return WorkingPeriod.YearDataDir + (kind == 1 ? "KVM-IND" : "KVM-IND_") + ".M" +
           std::string(suffix);
}

std::string StockLimitsFileName(std::string_view warehouse) {
    return DataDirectory + "\\KVM" + WarehouseNamePart(warehouse) + ".LIM";
}

std::string StockLimitsLupFileName(std::string_view warehouse) {
    return DataDirectory + "\\KVM" + WarehouseNamePart(warehouse) + ".LUP";
}

std::string KviFileName(std::string_view warehouse, std::string_view monthText,
                        std::string_view yy) {
    return YearDataDir(yy) + "KVI" + WarehouseNamePart(warehouse) + ".M" + std::string(monthText);
}

std::string DkpMonthFileName(std::string_view suffix, std::string_view yy) {
    return YearDataDir(yy) + "DKPM01.M" + std::string(suffix);
}

std::string PackagingCardFileName(std::string_view suffix, std::string_view yy) {
    return YearDataDir(yy) + "KVK0.M" + std::string(suffix);
}

std::string ReceiptFileName() {
    return WorkingPeriod.YearDataDir + "Paragony.M" + WorkingPeriod.MonthText;
}

std::string OrderFilePrefix(int kind) {
    if (kind < 1 || kind > 4) return {};
    return "KVO0" + IntToStrPlain(kind);
}

std::string OrderIndexFileName(int year, int kind) {
    // Takes the year as a two-digit number, so 7 becomes "07". An unknown kind is not refused: its
    // empty prefix leaves only the user letter, as in "1.IND".
    return YearDataDir(IntToStrZero(year, 2)) + OrderFilePrefix(kind) + UserLetter + ".IND";
}

std::string OrderSourceCode = "00";

std::string OrderBatchFileName() {
    // Works on a copy, so OrderSourceCode keeps its blanks. A code " 5" gives "NOVEOB05.DAT".
    std::string code = OrderSourceCode.substr(0, 2);
    for (char& c : code)
        if (c == ' ') c = '0';
    return "NOVEOB" + code + ".DAT";
}

std::string KS3M02DatPath() {
    return DataDirectory + "\\KS3M02.DAT";
}

std::string AccountingLinkFileName() {
    const std::string& yy = WorkingPeriod.YearText2;
    // Texts of two digits compare in the same order as their numbers, so this holds for 91 to 96.
    // "07" sorts below "90" and therefore takes the other form along with 90 and 97.
    if (yy > "90" && yy <= "96") return "UCSPO.F" + WorkingPeriod.MonthText;
    return "UCFI" + yy + WorkingPeriod.MonthText + ".RDA";
}

std::string AccountingLinkFileOfKind(int kind) {
    if (kind == 1) return XwDataDirectory + AccountingLinkFileName();
    if (kind == 2)
        return AccountingDataDirectory + "SPUC" + WorkingPeriod.YearText2 +
               WorkingPeriod.MonthText + ".RDA";
    return {};
}

bool NewDirectoryLayout = true;

std::string LinkFileName() {
    const std::string& yy = WorkingPeriod.YearText2;
    if (NewDirectoryLayout) return "SPKV" + yy + WorkingPeriod.MonthText + ".RDA";
    return "UCSPKV" + WorkingPeriod.MonthText + ".R" + yy;
}

std::string LinkFilePath() {
    return AccountingDataDirectory + LinkFileName();
}

std::string DayMonthText() {
    TodayDate today = TodayParts();
    return IntToStrZero(today.day, 2) + IntToStrZero(today.month, 2);
}

std::string TimeStampText() {
    // Seconds are padded to three digits, so two calls within one second give the same text.
    TimeParts now = NowTimeParts();
    return IntToStrZero(now.hour, 2) + IntToStrZero(now.minute, 2) + "." +
           IntToStrZero(now.second, 3);
}

bool SaveTimestampedCopy(std::string_view fileName) {
    std::int64_t size = FileSizeOf(fileName);
    if (size == 0) return true;
    // A negative size alone does not mean the file is missing. If the name is still found, the
    // copy is tried, and its failure leads to the question below.
    if (size < 0 && !FileFound(fileName)) return true;  // nothing to keep

    std::string directory = FileDirectory(fileName);
    // Relies on FileDirectory returning a leading part of fileName with its closing backslash: its
    // length cuts off the name, and the stamp is appended to it directly.
    std::string name(fileName.substr(directory.size()));
    std::string target = directory + DayMonthText() + TimeStampText() + "\\" + name;
    // The folder must exist before the copy, and the copy is not tried when the folder cannot be
    // made. Either failure falls through to the question.
    if (ForceFileDir(target) && CopyOneFile(fileName, target) == 0) return true;

    // Rewriting without the copy would leave nothing to go back to if the
    // rewrite fails half-way: the user decides.
    return AskYesNo(std::string("Záložní kopii souboru "_kam) + std::string(fileName) +
                    std::string(" nelze vytvořit.\rPřepsat soubor i bez zálohy ?"_kam));
}

}  // namespace kavlen
