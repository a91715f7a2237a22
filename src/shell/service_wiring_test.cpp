// The wiring of the program a user runs. The real start-up installers run
// (InstallProgramServices, as main runs it, then the main window's own), and
// then every service slot must hold something and every command of the main
// menu must reach an installed entry. The exceptions stand on one list,
// PendingSubsystemSlots: each slot there waits for the subsystem that builds
// its service, and the issue that builds it installs the slot and takes it
// off the list. The list only shrinks; README's "Not there yet" says the same.
//
// Which slots there are is read from the headers that declare them (every
// extern service slot and every member of a *Calls, *Steps or *Hooks table),
// so a new slot cannot be left out of the walk.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "shell/agenda_entries.h"
#include "shell/main_menu_model.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "shell/program_services.h"
#include "shell/service_wiring_test_support.h"
#include "base/messages/message_box_script.h"

namespace kavlen::testing {

std::vector<WiringSlot> AgendaEntrySlots() {
    return {
        // shell/agenda_entries.h
        KAVLEN_WIRING_SLOT(CreateCardFileOfWarehouse),
        KAVLEN_WIRING_SLOT(ChooseStationNumber),
        KAVLEN_WIRING_SLOT(ReinstallBlockingCards),
        KAVLEN_WIRING_SLOT(EditProgramIni),
        KAVLEN_WIRING_SLOT(ReadLabelPrinterSection),
        KAVLEN_WIRING_SLOT(MovementTypesAgenda),
        KAVLEN_WIRING_SLOT(RunPostingRules),
        KAVLEN_WIRING_SLOT(PrintAccountRecap),
        KAVLEN_WIRING_SLOT(RunMaterialGroups),
        KAVLEN_WIRING_SLOT(DocumentNumberSeriesAgenda),
        KAVLEN_WIRING_SLOT(InvoiceNumberSeriesAgenda),
        KAVLEN_WIRING_SLOT(GenerateNazvy30),
        KAVLEN_WIRING_SLOT(EditQualityGrades),
        KAVLEN_WIRING_SLOT(EditQualityCoding),
        KAVLEN_WIRING_SLOT(EditRevenueAccounts),
        KAVLEN_WIRING_SLOT(EditPaymentForms),
        KAVLEN_WIRING_SLOT(EditPerformanceLinks),
        KAVLEN_WIRING_SLOT(RebuildOriginFiles),
        KAVLEN_WIRING_SLOT(ReadAnalyticSuffixes),
        KAVLEN_WIRING_SLOT(LoadCodeLists),
        KAVLEN_WIRING_SLOT(FreeCodeLists),
        KAVLEN_WIRING_SLOT(PartnersAgenda),
        KAVLEN_WIRING_SLOT(SuppliersAgenda),
        KAVLEN_WIRING_SLOT(RunPriceListExcel),
        KAVLEN_WIRING_SLOT(ShowPromotionItems),
        KAVLEN_WIRING_SLOT(ClosePriceList),
        KAVLEN_WIRING_SLOT(ClosePartnerRegister),
        KAVLEN_WIRING_SLOT(OpenDocumentList),
        KAVLEN_WIRING_SLOT(OpenStockCardList),
        KAVLEN_WIRING_SLOT(RunDocumentPrePosting),
        KAVLEN_WIRING_SLOT(DeletePeriodDocuments),
        KAVLEN_WIRING_SLOT(DeleteDocumentIndex),
        KAVLEN_WIRING_SLOT(CloseCardFileAndDropNameIndexes),
        KAVLEN_WIRING_SLOT(DeleteItemIndexFiles),
        KAVLEN_WIRING_SLOT(TestWarehouseYearIntegrity),
        KAVLEN_WIRING_SLOT(DeleteStockTestMarkers),
        KAVLEN_WIRING_SLOT(BackupPeriodIfChanged),
        KAVLEN_WIRING_SLOT(CloseDocumentFile),
        KAVLEN_WIRING_SLOT(CloseCardFile),
        KAVLEN_WIRING_SLOT(CreateMaterialGroupIndexWindow),
        KAVLEN_WIRING_SLOT(ReadFormulaSection),
        KAVLEN_WIRING_SLOT(OpenInvoiceAgenda),
        KAVLEN_WIRING_SLOT(PrintIssuedInvoiceBook),
        KAVLEN_WIRING_SLOT(PrintCashPaymentRecap),
        KAVLEN_WIRING_SLOT(PrintDeliveryNoteRecap),
        KAVLEN_WIRING_SLOT(PrintInvoiceRecap),
        KAVLEN_WIRING_SLOT(PrintCashDeskReceipts),
        KAVLEN_WIRING_SLOT(PrintShopTransferRecap),
        KAVLEN_WIRING_SLOT(DeletePeriodInvoices),
        KAVLEN_WIRING_SLOT(DropInvoiceIndex),
        KAVLEN_WIRING_SLOT(EditStationNames),
        KAVLEN_WIRING_SLOT(EditInvoiceReportLayout),
        KAVLEN_WIRING_SLOT(OpenBarcodeBridge),
        KAVLEN_WIRING_SLOT(EditCashDeskParameters),
        KAVLEN_WIRING_SLOT(SwitchToStation),
        KAVLEN_WIRING_SLOT(OpenEetReceiptStore),
        KAVLEN_WIRING_SLOT(FreeInvoiceList),
        KAVLEN_WIRING_SLOT(CheckYearInvoiceIndex),
        KAVLEN_WIRING_SLOT(ReadCustomerDisplaySettings),
        KAVLEN_WIRING_SLOT(ReadEetSettings),
        KAVLEN_WIRING_SLOT(OpenSentOrdersAgenda),
        KAVLEN_WIRING_SLOT(OpenReceivedOrdersAgenda),
        KAVLEN_WIRING_SLOT(OpenBlockingCardsAgenda),
        KAVLEN_WIRING_SLOT(DeleteBlockingCards),
        KAVLEN_WIRING_SLOT(OpenGoodsOffer),
        KAVLEN_WIRING_SLOT(RebuildReceivedOrders),
        KAVLEN_WIRING_SLOT(RebuildSentOrders),
        KAVLEN_WIRING_SLOT(RunAccountingTransfer),
        KAVLEN_WIRING_SLOT(TransferCodeLists),
        KAVLEN_WIRING_SLOT(EditExciseDutyItems),
        KAVLEN_WIRING_SLOT(RebuildExciseDuty),
        KAVLEN_WIRING_SLOT(EditGreenDieselItems),
        KAVLEN_WIRING_SLOT(TransferToPasmar),
        KAVLEN_WIRING_SLOT(PrintStockJournal),
        KAVLEN_WIRING_SLOT(PrintReducedStockJournal),
        KAVLEN_WIRING_SLOT(PrintCancelledJournalLines),
        KAVLEN_WIRING_SLOT(PrintMonthlyStockAccounting),
        KAVLEN_WIRING_SLOT(PrintIntrastatDetail),
        KAVLEN_WIRING_SLOT(PrintIntrastatStandard),
        KAVLEN_WIRING_SLOT(ExportIntrastat),
        KAVLEN_WIRING_SLOT(RebuildIntrastatData),
        KAVLEN_WIRING_SLOT(OpenIntrastatSupplements),
        KAVLEN_WIRING_SLOT(PrintVatReturnSums),
        KAVLEN_WIRING_SLOT(PrintVatReturnDocuments),
        KAVLEN_WIRING_SLOT(ShowBatchHistory),
        KAVLEN_WIRING_SLOT(PrintOroNotification),
        KAVLEN_WIRING_SLOT(PrintSalesRecap),
        KAVLEN_WIRING_SLOT(PrintStockStatus),
        KAVLEN_WIRING_SLOT(PrintPriceListReport),
        KAVLEN_WIRING_SLOT(PrintInventoryStatus),
        KAVLEN_WIRING_SLOT(PrintPurchaseSalesRecap),
        KAVLEN_WIRING_SLOT(PrintSalesAtPurchasePrice),
        KAVLEN_WIRING_SLOT(PrintTurnoverList),
        KAVLEN_WIRING_SLOT(PrintSalesStatistics),
        KAVLEN_WIRING_SLOT(ShowSalesPieChart),
        KAVLEN_WIRING_SLOT(PrintGoodsTurnover),
        KAVLEN_WIRING_SLOT(PrintPurchaseAnalysis),
        KAVLEN_WIRING_SLOT(ExportJobCostsDbf),
        KAVLEN_WIRING_SLOT(ConvertDkpToDbf),
        KAVLEN_WIRING_SLOT(PrintItemsWithoutMovement),
        KAVLEN_WIRING_SLOT(PrintStockAccountStatus),
        KAVLEN_WIRING_SLOT(PrintMaterialCostAnalysis),
        KAVLEN_WIRING_SLOT(PrintFeedConsumption),
        KAVLEN_WIRING_SLOT(PrintStockLimits),
        KAVLEN_WIRING_SLOT(PrintMinethReport),
        KAVLEN_WIRING_SLOT(PrintCustomerPriceList),
        KAVLEN_WIRING_SLOT(PrintGoodsOffer),
        KAVLEN_WIRING_SLOT(PrintGrowerInvoiceRecap),
        KAVLEN_WIRING_SLOT(PrintGrowerSalesRecap),
        KAVLEN_WIRING_SLOT(PrintGrowerBalance),
        KAVLEN_WIRING_SLOT(ShowBrodalDialog),
        KAVLEN_WIRING_SLOT(PrintProductionInSalesPrices),
        KAVLEN_WIRING_SLOT(PrintTarmekReports),
        KAVLEN_WIRING_SLOT(ExportCustomerPriceListDbf),
        KAVLEN_WIRING_SLOT(ExportRecipesDbf),
        KAVLEN_WIRING_SLOT(ReadGrowerSection),
        KAVLEN_WIRING_SLOT(ReadCooperativeSection),
        KAVLEN_WIRING_SLOT(RunNewMonth),
        KAVLEN_WIRING_SLOT(RunRecalculation),
        KAVLEN_WIRING_SLOT(RunDifferenceLiquidation),
        KAVLEN_WIRING_SLOT(RunDataRepair),
        KAVLEN_WIRING_SLOT(RunPriceListRepricing),
        KAVLEN_WIRING_SLOT(RebuildPriceList),
        KAVLEN_WIRING_SLOT(RunArchiving),
        KAVLEN_WIRING_SLOT(ReceiveModemData),
        KAVLEN_WIRING_SLOT(SendModemData),
        KAVLEN_WIRING_SLOT(RepriceType80Documents),
        KAVLEN_WIRING_SLOT(TakeOverKofPayments),
        KAVLEN_WIRING_SLOT(RunYearArchive),
        KAVLEN_WIRING_SLOT(RunYearRecalculation),
        KAVLEN_WIRING_SLOT(RunWWWMailboxTransfer),
        KAVLEN_WIRING_SLOT(RepairType80Documents),
        KAVLEN_WIRING_SLOT(SetArchiveParameters),
        KAVLEN_WIRING_SLOT(OpenRecipesAgenda),
        KAVLEN_WIRING_SLOT(OpenJobSheetsAgenda),
        KAVLEN_WIRING_SLOT(OpenPackagingCards),
        KAVLEN_WIRING_SLOT(PrintPackagingAccount),
        KAVLEN_WIRING_SLOT(RecalculatePackagingAccounts),
        KAVLEN_WIRING_SLOT(EditExcludedPackagingCustomers),
        KAVLEN_WIRING_SLOT(OpenGoodsInPackaging),
        KAVLEN_WIRING_SLOT(PrintDkpTurnover),
        KAVLEN_WIRING_SLOT(EditDkpInventoryFooter),
        KAVLEN_WIRING_SLOT(OpenDkpMovements),
        KAVLEN_WIRING_SLOT(TakeOverDKPFromStock),
        KAVLEN_WIRING_SLOT(EditResponsibilityCentres),
        KAVLEN_WIRING_SLOT(PrintDkpJournal),
        KAVLEN_WIRING_SLOT(PrintDkpInventory),
        KAVLEN_WIRING_SLOT(RunDkpTransferDiskette),
        KAVLEN_WIRING_SLOT(PrintDkpMap),
        KAVLEN_WIRING_SLOT(RebuildJobSheets),
        KAVLEN_WIRING_SLOT(OpenJobsByVehicle),
        KAVLEN_WIRING_SLOT(PrintPackagingTurnover),
        KAVLEN_WIRING_SLOT(EditPriceDifferencePosting),
        KAVLEN_WIRING_SLOT(EditRoundingPosting),
        KAVLEN_WIRING_SLOT(EditDifferencePosting),
        KAVLEN_WIRING_SLOT(EditParameterDialog161),
        KAVLEN_WIRING_SLOT(EditArchiveParameters),
        KAVLEN_WIRING_SLOT(EditReceiptEntrySettings),
        KAVLEN_WIRING_SLOT(EditReceiptHeader),
        KAVLEN_WIRING_SLOT(EditReceiptFooter),
        KAVLEN_WIRING_SLOT(EditOtherParameters),
        KAVLEN_WIRING_SLOT(EditInvoiceParameters),
        KAVLEN_WIRING_SLOT(EditCashierList),
        KAVLEN_WIRING_SLOT(EditGreenDieselParameters),
        KAVLEN_WIRING_SLOT(EditStockStatusLayout),
        KAVLEN_WIRING_SLOT(EditInventoryLayout),
        KAVLEN_WIRING_SLOT(ShowFileStatus),
        KAVLEN_WIRING_SLOT(OpenDataEditor),
        KAVLEN_WIRING_SLOT(EditDocumentSettings),
        KAVLEN_WIRING_SLOT(EditTarmekRegions),
        KAVLEN_WIRING_SLOT(ShowOpenFiles),
    };
}

namespace {

struct PendingSlot {
    const char* slot;  // as the code spells it; a keyed slot adds the key ("... 1751")
    int subsystem;     // 8 to 13
    const char* what;
    bool standIn = false;  // holds a built-in stand-in (answers "none") until then
};

// Slots whose service is not built yet, each with the subsystem that builds it.
const std::vector<PendingSlot> PendingSubsystemSlots = {
    {"DocumentWindowCalls.otherCommand 506", 9, "INTRASTAT statistics of a document"},
    {"EditStationNames", 13, "416: names of stations 1 to 9 (their place in the parameter record is the parameter editors')"},
};

// Services of subsystem 7 that are not built yet although their subsystem
// is: the invoices' part of the document file's reduction (RedukceDat). Until
// they are, the reduction refuses a month with invoices. Kept apart from the
// list above, which waits only for subsystems 8 to 13; this one must empty.
const std::map<std::string, std::string> NotYetBuiltOfSubsystem7 = {
    {"ReduceInvoiceRecords", "own items, messages and document lists of the invoices copied into the reduced file"},
    {"CommitInvoiceRecords", "the invoice headers rewritten with the new record numbers"},
};

// Slots that stay empty in the program by design: no subsystem fills them.
const std::map<std::string, std::string> EmptyByDesign = {
    {"ExtensionHooks.*", "the fixed places for optional extensions, which nothing in the program fills"},
    {"LookupPickHook", "set by the window that wants the picks while it runs"},
    {"SaveFileDialogHook", "empty: the standard save dialog"},
    {"CashierMenuHook", "empty: the cashier pop-up shown and waited for"},
    {"BarcodeLabelJobEnded", "an observer of label pages; nothing to tell in the program"},
};

// Menu items that carry no command of their own.
const std::set<std::string> kItemsWithoutCommand = {"Soupiska2004641", "Soupiska2000", "Soupiska2001"};

// Commands the main window carries out itself (no agenda entry behind them).
const std::set<int> kShellCommands = {160, 240, 249, 371, 409, 480, 4801, 481, 482, 709,
                                      1001, 1002, 1003, 1004, 1005, 1006, 4972, kExitTag};
const std::set<std::string> kShellHandlers = {"InfoZmeny", "Zvetseni"};

std::string SlotOf(const std::string& pending) { return pending.substr(0, pending.find(' ')); }

bool IsPending(const std::string& slot) {
    return std::any_of(PendingSubsystemSlots.begin(), PendingSubsystemSlots.end(),
                       [&](const PendingSlot& p) { return SlotOf(p.slot) == slot; });
}

bool IsEmptyByDesign(const std::string& slot) {
    for (const auto& [name, why] : EmptyByDesign) {
        if (name == slot) return true;
        if (name.back() == '*' && slot.rfind(name.substr(0, name.size() - 1), 0) == 0) return true;
    }
    return false;
}

std::vector<WiringSlot> AllSlots() {
    std::vector<WiringSlot> all = LowerLayerSlots();
    for (WiringSlot& s : AgendaEntrySlots()) all.push_back(std::move(s));
    return all;
}

// The slots the headers under src/ declare: every extern std::function and
// every extern of a slot type (an agenda entry, a *Proc, *Hook or *Routine),
// and every member of an extern table whose type ends in Calls, Steps,
// Hooks, Services or HookSet, as "Table.member".
std::set<std::string> DeclaredSlots() {
    const std::filesystem::path src = std::filesystem::path(KAVLEN_SOURCE_DIR) / "src";
    const std::regex function(R"(extern\s+std::function<[\s\S]*?>\s*(\w+)\s*;)");
    const std::regex typed(R"(extern\s+(\w+)\s+(\w+)\s*;)");
    const std::regex member(R"(std::function<[\s\S]*?>\s*(\w+)\s*[;{=]|\(\*(\w+)\)\s*\()");
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const std::string file = entry.path().filename().string();
        if (entry.path().extension() != ".h" || file.find("test") != std::string::npos ||
            file.find("fixture") != std::string::npos || entry.path().string().find("/testing/") != std::string::npos)
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string header = text.str();
        for (std::sregex_iterator m(header.begin(), header.end(), function), end; m != end; ++m) names.insert((*m)[1]);
        for (std::sregex_iterator m(header.begin(), header.end(), typed), end; m != end; ++m) {
            const std::string type = (*m)[1], name = (*m)[2];
            if (std::regex_search(type, std::regex("(Calls|Steps|Hooks|Services|HookSet)$"))) {
                std::smatch body;
                const std::regex table("struct\\s+" + type + "\\s*\\{([\\s\\S]*?)\\n\\};");
                if (!std::regex_search(header, body, table)) {
                    ADD_FAILURE() << "no table " << type << " in " << entry.path();
                    continue;
                }
                const std::string members = body[1];
                for (std::sregex_iterator f(members.begin(), members.end(), member), end; f != end; ++f)
                    names.insert(name + "." + ((*f)[1].matched ? (*f)[1].str() : (*f)[2].str()));
            } else if (std::regex_search(type, std::regex("(Entry\\w*|Proc|Hook|Routine)$"))) {
                names.insert(name);
            }
        }
    }
    return names;
}

// The firm a user starts on: the accounting system's empty partner register
// (as scripts/run.sh gives a new firm) and the period 3/2026.
class ServiceWiringTest : public MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        std::filesystem::create_directories(File("VJ"));
        const auto newFirm = std::filesystem::path(KAVLEN_SOURCE_DIR "/scripts/new_firm");
        for (const char* name : {"NAZVY11.RDF", "NAZVY11.RDA"})
            std::filesystem::copy_file(newFirm / name, File(std::string("VJ/") + name));
        VjDataDirectory = ProductFolder = "F:\\VJ\\";
        // The program's own installers, nothing of the test's.
        InstallProgramServices();
    }
    void TearDown() override {
        if (ClosePartnerRegister) ClosePartnerRegister();
        MainWindowFirmTest::TearDown();
    }
};

TEST_F(ServiceWiringTest, TheWalkKnowsEverySlotTheHeadersDeclare) {
    std::set<std::string> walked;
    for (const WiringSlot& s : AllSlots()) EXPECT_TRUE(walked.insert(s.name).second) << "twice: " << s.name;
    const std::set<std::string> declared = DeclaredSlots();
    for (const std::string& name : declared) EXPECT_TRUE(walked.count(name)) << "not walked: " << name;
    for (const std::string& name : walked) EXPECT_TRUE(declared.count(name)) << "no longer declared: " << name;
}

TEST_F(ServiceWiringTest, EverySlotIsInstalledOrWaitsForItsSubsystem) {
    THlavni window;
    Start(window);
    std::set<std::string> walked;
    for (const WiringSlot& s : AllSlots()) {
        walked.insert(s.name);
        if (s.installed()) {
            // A keyed slot (one entry, several subsystems' commands) keeps the
            // keys that still wait; a plain one leaves the list once installed.
            EXPECT_FALSE(std::any_of(PendingSubsystemSlots.begin(), PendingSubsystemSlots.end(),
                                     [&](const PendingSlot& p) { return s.name == p.slot && !p.standIn; }))
                << "installed, still on the pending list: " << s.name;
            EXPECT_FALSE(IsEmptyByDesign(s.name)) << "installed, though empty by design: " << s.name;
            EXPECT_FALSE(NotYetBuiltOfSubsystem7.count(s.name)) << "installed, still listed as not built: " << s.name;
        } else {
            EXPECT_TRUE(IsPending(s.name) || IsEmptyByDesign(s.name) || NotYetBuiltOfSubsystem7.count(s.name))
                << "empty: " << s.name;
        }
    }
    for (const PendingSlot& p : PendingSubsystemSlots) {
        EXPECT_TRUE(walked.count(SlotOf(p.slot))) << "pending, but no such slot: " << p.slot;
        EXPECT_TRUE(p.subsystem >= 8 && p.subsystem <= 13) << p.slot << " waits for subsystem " << p.subsystem;
    }
}

TEST_F(ServiceWiringTest, EveryUsableCommandOfTheMainMenuReachesAnInstalledEntry) {
    THlavni window;
    Start(window);
    std::vector<WiringSlot> entries = AgendaEntrySlots();
    std::set<std::string> installed;
    std::vector<std::string> reached;
    std::vector<std::function<void()>> restore;
    for (WiringSlot& s : entries) {
        if (s.installed()) installed.insert(s.name);
        restore.push_back(s.probe([&reached, name = s.name] { reached.push_back(name); }));
    }
    // A command that opens a window of the shell's own instead of an entry is
    // closed at once and reported.
    std::string opened;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = modal->metaObject()->className();
            modal->close();
        }
    });
    closer.start(50);
    const auto& items = MenuItems();
    int walked = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItemDef& d = items[i];
        QAction* action = window.MenuAction(d.name);
        if (d.bar != kMainBar || d.caption[0] == '\0' || !action || action->menu() || (d.tag > 0 && d.tag < 100))
            continue;
        if (!window.Menu().Usable(static_cast<int>(i))) continue;
        if (kShellCommands.count(d.tag) || kShellHandlers.count(d.name) || kItemsWithoutCommand.count(d.name)) continue;
        ++walked;
        reached.clear();
        opened.clear();
        {
            MessageBoxScript yes;
            yes.Answer(kResultYes);
            action->trigger();
        }
        EXPECT_TRUE(opened.empty()) << d.name << " (" << d.tag << ") opened " << opened;
        EXPECT_FALSE(reached.empty()) << d.name << " (" << d.tag << ") reaches no entry";
        for (const std::string& name : reached)
            EXPECT_TRUE(installed.count(name) || IsPending(name))
                << d.name << " (" << d.tag << ") reaches the empty entry " << name;
    }
    closer.stop();
    for (auto& back : restore) back();
    EXPECT_GT(walked, 50);
}

}  // namespace
}  // namespace kavlen::testing
