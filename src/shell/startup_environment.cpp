/*
 * Gathers a station's settings and paths at start and leaves them in global objects, not in return
 * values, so the order of calls is part of the behaviour. StartUpEnvironment runs the numbered
 * steps while the main window is created, and a later step may overwrite what an earlier one set.
 * The command line comes before the site overrides because these test SiteCode and SatelliteMode,
 * and site 125's values come after the INI reads so that they win. FirstPaintStartUp later does
 * the work that may show messages. Failures that rule out a start end in FatalError, which does
 * not return.
 */
#include "shell/startup_environment.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "base/files/drive_helpers.h"
#include "base/files/file_helpers.h"
#include "base/files/network_presence.h"
#include "base/files/program_values.h"
#include "base/files/shared_access.h"
#include "base/files/system_helpers.h"
#include "base/files/text_ini.h"
#include "base/files/work_folder.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/messages/ui_language.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/storage/dbase_table.h"
#include "base/storage/rda_file.h"
#include "base/storage/rda_index.h"
#include "base/storage/std_file.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "base/text_block_file.h"
#include "codelists/accounting/revenue_accounts.h"
#include "codelists/own_lists/warehouses.h"
#include "core/cash_desk_ini.h"
#include "core/cooperative_settings.h"
#include "core/formula_settings.h"
#include "core/param_files.h"
#include "core/period_state.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/month_run_marker.h"
#include "core/program/period_lock.h"
#include "core/program/site_switches.h"
#include "core/program/station_files.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "core/semaphore_file.h"
#include "period/archive/archive_sets.h"
#include "platform/drives.h"
#include "platform/file_system.h"
#include "platform/file_variable.h"
#include "platform/host_path.h"
#include "print/channel/hardware_file.h"
#include "print/channel/print_channel.h"
#include "sales/cash_desk/customer_display.h"
#include "sales/cash_desk/eet/eet_registration.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/stock_consistency_check.h"
#include "stock/prints/label_printer.h"
#include "transfer/station_transfer.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/message_dialog.h"
#include "ui/screen/qt_language.h"
#include "windows/partners/line_prices.h"

namespace kavlen {

// Empty until SetErrorLogName runs at the first paint.
std::string StationErrorLogName;

namespace {

// The text-block file object, created at the first paint and kept to the end.
std::unique_ptr<TResKavlen> gResKavlen;

bool SiteIs(std::string_view site) {
    return SiteCode == site;
}

std::string Upper(std::string text) {
    return UpperStr(text);
}

}  // namespace

// The number is accepted only to fit the reporter's signature; the text alone goes on to
// FatalError.
void FatalErrorHook(std::string_view text, int /*number*/) {
    FatalError(text);
}

// The context goes in front of the text, parted by a colon and a carriage return: context
// "KVC04.DAT" and text "x" give "KVC04.DAT:", then "x".
void FatalErrorWithContext(std::string_view text, std::string_view context) {
    std::string message(context);
    message += ":\r";
    message += text;
    FatalError(message);
}

// Installed as MessageBoxCalls.programEnd. Code 0 returns before either deletion, so a normal end
// leaves the day files and the work folder as they are.
void ExitCleanup(int exitCode) {
    if (exitCode == 0) return;
    DeleteDayFiles();
    WipeWorkFolder();
}

void InstallStartupHooks() {
    InstallMessageDialogs();
    InstallDialogServices();
    MessageBoxCalls.programEnd = ExitCleanup;
}

void InstallErrorReporters() {
    StdFileCalls.error = [](const std::string& message, const std::string& fileName) {
        FileErrorBox(message, fileName);
    };
    RdaFileCalls.error = [](const std::string& message) { LibFatalError(message); };
    DbfCalls.message = [](std::string_view message, std::int32_t ioResult) {
        FatalErrorHook(message, ioResult);
    };
    FileMode = 66;  // read/write, others may read and write
}

void InitProgramPaths() {
    // Paths on a mapped drive are case-blind and kept in capitals, as the
    // program spells them; a host path outside the drives keeps its case.
    const auto capitals = [](std::string path) {
        // A colon in second place marks a drive path; the size test keeps an empty or
        // one-character path from being indexed.
        return path.size() > 1 && path[1] == ':' ? Upper(path) : path;
    };
    const std::string program = ProgramPathOf(ProgramFileHostPath());
    // The separator itself is kept: "C:\PRG\KAVLEN.EXE" gives "C:\PRG\", so file names can be
    // appended directly. A path without a separator leaves ProgramDirectory empty.
    const std::size_t slash = program.find_last_of("\\/");
    ProgramDirectory =
        capitals(slash == std::string::npos ? std::string() : program.substr(0, slash + 1));
    std::error_code ec;
    // This overload reports failure through ec instead of throwing, and the path is then empty.
    // The loop below stops at three characters, so "F:\FIRMA\" loses its last separator while the
    // root "F:\" keeps it.
    std::string data = ProgramPathOf(std::filesystem::current_path(ec).string());
    while (data.size() > 3 && (data.back() == '\\' || data.back() == '/')) data.pop_back();
    DataDirectory = capitals(data);
}

bool ParseSwitch(std::string& rest, char& letter, std::string& value) {
    letter = ' ';
    value.clear();
    if (rest.empty() || (rest[0] != '$' && rest[0] != '-' && rest[0] != '/')) return false;
    rest.erase(0, 1);
    // Only "/" ends a switch; a "-" or "$" further on stays part of the value. The "/" found is
    // left in rest, where it opens the next switch: "/F201/U2" yields F with "201" and leaves
    // "/U2".
    const std::size_t end = rest.find('/');
    std::string part = rest.substr(0, end);
    rest.erase(0, end == std::string::npos ? rest.size() : end);
    // A prefix with nothing behind it still counts as a switch taken, with a blank letter. As the
    // prefix has been erased, rest gets shorter with each true result, and a caller's loop comes
    // to an end.
    if (!part.empty()) {
        letter = part[0];
        value = part.substr(1);
    }
    return true;
}

// Results go to globals, and a repeated switch overwrites the earlier one. Only statusFlagL is
// reset here; SiteCode, UserLetter and SatelliteMode keep their values when their switch is
// absent.
void ParseCommandLine(const std::vector<std::string>& args) {
    SiteSwitches.statusFlagL = false;
    for (const std::string& arg : args) {
        std::string rest = Upper(arg);
        char letter = ' ';
        std::string value;
        while (!rest.empty() && ParseSwitch(rest, letter, value)) {
            switch (letter) {
                case 'F':
                    // At most three characters are kept, to match the three-digit codes SiteIs
                    // compares with: "/F2015" gives "201".
                    SiteCode = value.substr(0, 3);
                    break;
                case 'L':
                    SiteSwitches.statusFlagL = true;
                    break;
                case 'U':
                    // Without a letter the switch changes nothing, so a bare "/U" does not turn on
                    // satellite mode.
                    if (value.empty()) break;
                    UserLetter = value.substr(0, 1);
                    ParamRecord().userLetter = UserLetter;
                    SatelliteMode = true;
                    break;
                default:
                    break;
            }
        }
    }
}

// Needs the command line parsed first. Some lines only switch a setting on for a site, while
// others assign the result of the test and so also switch it off at the other sites; keep that
// difference when adding a site.
void ApplySiteOverrides() {
    if (SiteIs("220")) RdaHeaderCheck = false;
    // Rewritten before the later tests, so site 395 also gets what they give to 331, such as
    // cardSalesPrices.
    if (SiteIs("395")) SiteCode = "331";
    // Only sites 172, 201 and 398 keep remote transfer. Elsewhere a satellite that had it on is
    // moved to the accounting transfer by net; a station that is not a satellite just loses it.
    if (BusinessConfig.remoteTransferOn && !SiteIs("172") && !SiteIs("201") && !SiteIs("398")) {
        BusinessConfig.remoteTransferOn = false;
        if (SatelliteMode) GlobalSettings.accountingTransferByNet = true;
    }
    if (SiteIs("201")) {
        GlobalSettings.oldPeriodLock = true;
        GlobalSettings.salesPriceOnType82 = true;
        // Copied, not merely switched on: at site 201 a station started without "/U" gets false.
        SiteSwitches.quantityOnlyCarryOver = SatelliteMode;
    }
    if (SiteIs("172") || SiteIs("102")) SiteSwitches.invoiceFieldsReadOnly = false;
    GlobalSettings.cardSalesPrices = SiteIs("331");
    if (SiteIs("376")) GlobalSettings.slipPrintPriceType = true;  // TISKTYPCENY
    if (SiteIs("204") || SiteIs("206")) GlobalSettings.exciseProofOn = true;
    // Site 204 gives its customers the prices of the first warehouse.
    CustomerPricesOfFirstWarehouse = SiteIs("204");
    if (SiteIs("392")) {
        SiteSwitches.recipeProduction = true;
        ItemKeyConfig.fiveBlankColumn = true;  // the stock lists' recipe column
        GlobalSettings.customerPriceList = true;
        GlobalSettings.packagingReturnB = true;
    }
    SiteSwitches.zeroValueOfEmptyCards = SiteIs("517");
    if (!SiteIs("476")) SiteSwitches.documentPrintLayout = 528;
    if (SiteIs("179")) GlobalSettings.completeOrder = true;
    if (SiteIs("238")) SiteSwitches.itemSpecificationTexts = true;
    // The arguments are day, month and year, so this is 1 May 2004; FirstPaintStartUp sets
    // vatIdCutOver2 to the same day.
    SiteSwitches.vatIdCutOver1 = EncodeDateNum(1, 5, 2004);
}

// Kept apart from ApplySiteOverrides because StartUpEnvironment calls it only after the INI files
// are read, so that these values stand whatever those files say.
void ApplySite125() {
    GlobalSettings.slipPrintPriceType = false;
    GlobalSettings.noteOnSalesSlip = true;
    GlobalSettings.lineNoteUpdate = false;
    ItemKeyConfig.overrideKeyType = 4;
    GlobalSettings.f4ItemCodeLength = 8;
    SiteSwitches.partnerNumbersFromHighest = false;
    SiteSwitches.lineCharacteristics = true;
    SiteSwitches.directPriceCalculation = true;
    ItemKeyConfig.iniMaterialGroupStorage = 2;
}

void InitCurrentWarehouse() {
    const std::string movementTypes = DataDirectory + "\\KVC01.DAT";
    // A data directory without its own KVC01.DAT gets a copy. In accounting tree mode the product
    // folder's file is preferred to the program directory's; if neither exists, the start goes on
    // without the copy.
    if (!FileFound(movementTypes)) {
        std::string source = ProgramDirectory + "KVC01.DAT";
        if (ParamValues.accountingTreeMode && FileFound(ProductFolder + "KVC01.DAT"))
            source = ProductFolder + "KVC01.DAT";
        if (FileFound(source)) CopyFile(source, movementTypes, true);
    }
    // The list has to exist before its first warehouse can be taken as the current one.
    CreateWarehouseList();
    CurrentWarehouse = WarehouseCodeAt(1);
    // With remote transfer on, a station that is not a satellite takes its letter from the
    // warehouse. A satellite keeps the letter given with "/U", and an empty station text changes
    // nothing.
    if (!SatelliteMode && BusinessConfig.remoteTransferOn &&
        IsWarehouseEstablished(CurrentWarehouse)) {
        const std::string station = WarehouseStationText(CurrentWarehouse);
        if (!station.empty() && station != UserLetter) UserLetter = station;
    }
    // Month 0 means that no period is chosen, so there are no month files to restore or create.
    if (WorkingPeriod.Month > 0) {
        RestoreUnfinishedMonthRuns(12, WorkingPeriod.YearText2);
        // A take-in (231) runs alone in the network: alone, this station is
        // sure that the station which left one half done is gone.
        if (AloneInNetwork()) CompleteInterruptedTakeIn();
        // The document file's name contains UserLetter, so this must stay below the block that may
        // change the letter.
        CreateEmptyFile(
            DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter));
        CreateEmptyFile(InvoiceFileName(WorkingPeriod.MonthText));
    }
}

void CompleteDeadStationsWork() {
    // Nothing to do without a working period or without the postingInFlight hook. An open
    // DocumentFile also stops it, because the close further down would take that file away from
    // its user.
    if (WorkingPeriod.Month <= 0 || DocumentFile || !DocumentFileCalls.postingInFlight) return;
    const std::string name =
        DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter);
    if (!DocumentFileCalls.postingInFlight(name)) return;
    // Opening may complete postings and so touch this flag; it is saved here and put back after
    // the close.
    const bool changed = DocumentsChanged;
    OpenDocumentFile(WorkingPeriod.MonthText);
    CloseMonthDocumentFile();
    DocumentsChanged = changed;  // a dead station's work, not this one's
}

void ApplySingleEntryEnd() {
    if (!SingleEntryBookkeeping || GlobalSettings.singleEntryEnd == 0 || WorkingPeriod.Month <= 0)
        return;
    // The first day of the working month is compared strictly. With an end of 31 December 2004,
    // December 2004 (1 December) stays single-entry and January 2005 (1 January) goes over to
    // double-entry.
    const DateNum first = EncodeDateNum(1, static_cast<std::uint16_t>(WorkingPeriod.Month),
                                        static_cast<std::uint16_t>(WorkingPeriod.Year));
    // Past the end of single-entry books the hand-over is a double-entry
    // firm's again: its invoices go with their revenue postings.
    if (first > GlobalSettings.singleEntryEnd)
        SingleEntryBookkeeping = ParamValues.kofOnlyMode = false;
}

void StartUpEnvironment(const std::vector<std::string>& args) {
    // The settings of the INI files are gathered here in one go: each file is
    // read once, as this start finds it (the program's own writes read back).
    IniReadScope iniReads;
    InstallErrorReporters();  // 1
    InstallPeriodStateCalls();
    LoadConfiguration();                                                                        // 2
    // Any code but 0 ends the start here, before the later steps run.
    if (const int rc = MakeWorkFolder(); rc != 0) FatalIOError("C:\\WORK", rc);                 // 3
    // The accounting tree has its own transfer folder, and product directory mode adds one level:
    // "\QD\" becomes "\QD\Kavlen\".
    std::string transferDir = ParamValues.accountingTreeMode ? "\\DodiZ98\\Spol\\" : "\\QD\\";  // 4
    if (ProductDirectoryMode) transferDir += "Kavlen\\";
    SiteSwitches.accountingTransferDirName = transferDir;
    // The archive commands are prefixed with the program directory.
    InstallArchiveParameters(ArchiveParametersOf(ParamRecord()), ProgramDirectory);
    LoadHardwareFile();                         // 5
    ParseCommandLine(args);                     // 6
    ApplySiteOverrides();                       // 7
    CreateYearList();                           // 8
    ReadCodePageSetting();                      // 9
    // Runs after the site overrides, so a setting that both of them touch ends with the INI's
    // value.
    ReadConfigIni();                            // 10
    InitCurrentWarehouse();                     // 11
    LoadDisplaySettings(ProgramIniFileName());  // 12
    ReadFormulaSettings();
    LoadLabelPrinterSettings();
    ReadGrowerSettings();
    ReadCooperativeSettings();
    std::int32_t size = 0;
    // No buffer is passed, as only the size is wanted; a size of 0 or 1 counts as no section.
    ReadIniSection(ProgramIniFileName(), "DRUZSTVO", nullptr, size);
    SiteSwitches.cooperativeSection = size > 1;
    LoadAnalytics();
    ReadCashDeskIni();
    // Needs the working period and the end date, so it stands behind the configuration and INI
    // steps.
    ApplySingleEntryEnd();                                              // 13
    if (SiteIs("125")) ApplySite125();                                  // 14
    if (ItemKeyConfig.tarmekMode) GlobalSettings.completeOrder = true;  // 15
    ReadPoslObdIni();                                                   // 16
    SiteSwitches.newOrderFileMaskPart = "??";                           // 17
    OrderSourceCode = "??";
    LoadEETSettings();  // 18
    // A copy taken once: changing partnerRegisterReadOnly later does not alter ReadOnlyMode by
    // itself.
    ReadOnlyMode = ParamValues.partnerRegisterReadOnly ? 1 : 0;
    ParallelPortsOffered = GlobalSettings.lptPrinting;
    ApplyQtLanguage(IsCzechUI());  // the standard dialogs in the interface language
}

void SetErrorLogName() {
    // An empty work drive letter counts as C.
    const char drive = WorkDriveLetter.empty() ? 'C' : WorkDriveLetter[0];
    if (DriveExists(drive)) {
        StationErrorLogName = std::string(1, drive) + ":\\KV\\Errors.Txt";
    } else {
        // Without the work drive the log goes to a folder named after the first three characters
        // of STAN: "0045" gives "\KV\STAN004\Errors.Txt". That path has no drive letter, so it
        // lies on the current drive. An empty STAN ends the program.
        const std::string station = GetEnv("STAN").substr(0, 3);
        if (station.empty()) FatalError("Není nastaven parametr STAN="_kam);
        StationErrorLogName = "\\KV\\STAN" + station + "\\Errors.Txt";
    }
    ForceFileDir(StationErrorLogName);
}

// Whole units of 1000 bytes, not 1024, with the remainder dropped: 4,999,999 bytes give 4999.
std::int64_t FreeDiskSpaceKB() {
    return CurrentDriveFreeBytes() / 1000;
}

std::string FreeDiskWarningText(std::int64_t freeKB) {
    // Seven characters wide with three decimals: 4999 becomes "  4.999", padded with two blanks.
    const std::string mb = RealToStr(static_cast<long double>(freeKB) / 1000.0L, 7, 3);
    return "Disk obsahuje již jen "_win.str() + mb + " MB volného místa. "_win.str() +
           "Brzy může nastat situace, že dojde k zahlcení disku !!!"_win.str();
}

void FreeDiskWarning() {
    const std::int64_t freeKB = FreeDiskSpaceKB();
    // The limit itself does not warn: 4999 does, 5000 does not.
    if (freeKB < 5000) WarnOkCancelRaw(FreeDiskWarningText(freeKB));
}

void FirstPaintStartUp() {
    // The object stays for the whole run, but its file is closed again at once.
    gResKavlen = std::make_unique<TResKavlen>();  // 1
    gResKavlen->Close();
    OpenSemaphoreFile();                                     // 2
    SetErrorLogName();                                       // 3
    FreeDiskWarning();                                       // 4
    ReadPeriodLock();                                        // 5
    StationParFile = TStationParFile::Create();              // 6
    // The local work folders are cleaned only when the station's block is free; otherwise they are
    // left alone.
    if (StationBlockFree()) CleanWorkDirs();                 // 7
    SiteSwitches.vatIdCutOver2 = EncodeDateNum(1, 5, 2004);  // 8
}

}  // namespace kavlen
