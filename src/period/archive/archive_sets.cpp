/*
 * Builds the mask and path texts of the archive sets, tells whether a set's files are free, and
 * holds the archiver parameters in one place. InstallArchiveParameters replaces that single copy,
 * and ArchiverParameters hands out a reference to it, so a later install shows through references
 * already taken. The parameter record is reached by copying whole blocks of bytes, which ties the
 * packed structs to the record's layout.
 */
#include "period/archive/archive_sets.h"

#include <cctype>
#include <cstring>

#include "base/files/program_values.h"
#include "base/files/shared_access.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "platform/file_search.h"
#include "print/channel/hardware_file.h"

namespace kavlen {
namespace {

// Until something is installed, readers find the extension ".ZIP" and zero options.
ArchiveParameters gParameters = [] {
    ArchiveParameters p{};
    p.archiveExtension = ".ZIP";
    return p;
}();

std::string WithoutTrailingBackslash(std::string text) {
    if (!text.empty() && text.back() == '\\') text.pop_back();
    return text;
}

}  // namespace

ArchiveParameters ArchiveParametersOf(const TParamRecord& record) {
    ArchiveParameters p;
    // Copies from archiveCommand across the fields after it: three commands of 80 bytes, 5 for the
    // extension and 2 for the options make 247. The record must keep these fields adjacent and in
    // this order.
    std::memcpy(static_cast<void*>(&p), &record.archiveCommand, sizeof p);
    return p;
}

ArchiveMedium ArchiveMediumOf(const TParamRecord& record) {
    ArchiveMedium m;
    std::memcpy(static_cast<void*>(&m), &record.archiveDrive, sizeof m);
    return m;
}

void StoreArchiveMedium(const ArchiveMedium& medium, TParamRecord& record) {
    // Writes all 89 bytes back, so the kind, label and directory are replaced along with the
    // drive. Change a medium got from ArchiveMediumOf to keep the other fields.
    std::memcpy(static_cast<void*>(&record.archiveDrive), &medium, sizeof medium);
}

void InstallArchiveParameters(const ArchiveParameters& parameters, std::string_view baseDir) {
    gParameters = parameters;
    for (ShortString<79>* command :
         {&gParameters.archiveCommand, &gParameters.restoreCommand, &gParameters.listCommand}) {
        const std::string text = command->Str();
        if (text.size() > 1 && text[0] != '\\' && text[1] != ':')
            *command = (std::string(baseDir) + text).substr(0, 79);
    }
}

const ArchiveParameters& ArchiverParameters() {
    return gParameters;
}

void BuildYearArchiveSets(TParArc& sets, std::string_view mm, std::string_view yy,
                          std::string_view drive, std::string_view directory) {
    const std::string m(mm);
    const std::string y(yy);
    // Where a set names two archives, only the first carries the drive, as in
    // A:\ARCHIV\KVO-I24,\ARCHIV\KVO-0124.
    const std::string xd = std::string(drive) + std::string(directory);
    const std::string d(directory);
    const std::string& u = UserLetter;
    const std::string yearDir = WithoutTrailingBackslash(YearDataDir(yy));
    const std::string& p = DataDirectory;
    const std::string accepted = "KVD-????,KVM-????,KVO-????,KVC";

    sets[0] = {"Doklady",
               "KVD01?.M" + m + ",KVD01?I.M" + m + ",KVF01?.M" + m + ",DKPD01.M" + m +
                   "/F,DKPD02.M" + m + "/F,Paragony.M" + m + "/F",
               xd + "\\KVD-" + m + y,
               yearDir,
               "",
               accepted};
    sets[1] = {"Karty",
               "KVM?????.M" + m + ",DKPM01.M" + m + "/F," + p + "\\KVM?????.LIM/F/N",
               xd + "\\KVM-" + m + y,
               yearDir,
               "",
               accepted};
    // The station's letter is part of these masks, so letter 1 gives KVO011.IND and leaves the
    // other stations' orders out.
    sets[2] = {"Objednávky"_kam.str(),
               "KVO01" + u + ".IND/F/I1,KVO02" + u + ".IND/F/I1,KVO01" + u + ".POL/F/I1,KVO04" + u +
                   ".*/F/I1,KVO02" + u + "A.M" + m + "/F/I2",
               xd + "\\KVO-I" + y + "," + d + "\\KVO-" + m + y,
               yearDir,
               "",
               accepted};
    // Each optional piece ends with a comma and the last, fixed piece does not, so the list stays
    // well formed whichever pieces are left out.
    std::string codeLists;
    if (!NoAccountingTransfer()) {
        const std::string& a = AccountingDataDirectory;
        codeLists += a + "VAZBY03.RDA/I1," + a + "VAZBY05.RDA/I1," + a + "NAZVY11.RDA/I1," + a +
                     "NAZVY03.RDA/I1,";
    }
    // The test is made while the sets are built, so the list shows the state at that moment; build
    // the sets again to pick up a change.
    if (!FileInUse(p + "\\KS3PAR.000")) codeLists += "KS3PAR.000/I1,";
    codeLists +=
        "KVC??.DAT/I1,DKPC01.DAT/I1/F,KVCEN.100/I1/F,"
        "KVC05.DAT/I1/X,KVC07.DAT/I1/X,"
        "KS3M02.DAT/I1/F,"
        "KAVLEN.INI/I1/F/N,KASANTOR.INI/I1/F/N,";
    // These masks name the year's folder themselves because this set starts from the data
    // directory, not from the year directory as the other three do.
    codeLists += "Data.R" + y + "\\KVC*.002/I2/F,Data.R" + y + "\\KVC05.DAT/I2/F,Data.R" + y +
                 "\\KVC07.DAT/I2/F,Data.R" + y + "\\KVCEN.ODB/I2/F";
    sets[3] = {"Číselníky"_kam.str(), codeLists, xd + "\\KVC," + d + "\\KVC" + y, p, "", accepted};
}

bool ArchiveSetFilesFree(int set, std::string_view mm, std::string_view yy) {
    switch (set) {
        case 0:
            return !FileInUse(DocumentFileName(mm, yy, UserLetter)) &&
                   !FileInUse(InvoiceFileName(mm));
        case 1:
            // Warehouses count from 1 up to and including WarehouseCount; with none the set is
            // free.
            for (int w = 1; w <= WarehouseCount(); ++w)
                if (FileInUse(StockCardFileName(WarehouseCodeAt(w), mm, yy))) return false;
            return true;
        case 2: {
            // stoi throws on text without leading digits, so yy must be numeric.
            const int year = std::stoi(std::string(yy));
            for (int kind : {1, 2})
                if (FileInUse(OrderIndexFileName(year, kind))) return false;
            if (FileInUse(YearDataDir(yy) + OrderFilePrefix(1) + UserLetter + ".POL")) return false;
            // The month's order files of every station letter.
            const std::string monthFiles =
                YearDataDir(yy) + OrderFilePrefix(2) + "*.M" + std::string(mm);
            // The search ends at the first file in use or when nothing more matches; no match at
            // all leaves the set free. The found name has no folder, so the year directory is put
            // before it again.
            bool free = true;
            SearchRec rec;
            for (int rc = FindFirst(monthFiles, kFaArchive | kFaReadOnly, rec); rc == 0 && free;
                 rc = FindNext(rec))
                free = !FileInUse(YearDataDir(yy) + rec.name);
            // Stands after the loop so that the search is closed on an early end too.
            FindClose(rec);
            return free;
        }
        // The code lists are not tested here; a busy KS3PAR.000 is left out of their masks
        // instead.
        default:
            return true;
    }
}

void ArchiveDriveSetting(char* drive, char* cdDrive) {
    GetArchiveDriveBytes(*drive, *cdDrive);
    // A blank or zero byte means no letter and stays as read.
    if (GlobalSettings.archiveAddFolders && *drive != ' ' && *drive != '\0')
        *drive = static_cast<char>(std::tolower(static_cast<unsigned char>(*drive)));
}

std::string ExpandArchiveDirMacros(std::string_view text, std::size_t maxLength) {
    std::string out(text);
    // Upper case comes before the search so that "$rok" is found too; the inserted site code keeps
    // its own case. The cut comes last and so counts the expanded text.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (std::size_t at = out.find("$FIRMA"); at != std::string::npos) out.replace(at, 6, SiteCode);
    if (std::size_t at = out.find("$ROK"); at != std::string::npos)
        out.replace(at, 4, "R" + WorkingPeriod.YearText2);
    if (out.size() > maxLength) out.resize(maxLength);
    return out;
}

}  // namespace kavlen
