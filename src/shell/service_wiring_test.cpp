// The wiring of the program a user runs. The real start-up installers run
// (InstallProgramServices, as main runs it, then the main window's own), and
// then every service slot must hold something and every command of the main
// menu must have its call in the dispatcher's table. The exceptions stand on one list,
// PendingSubsystemSlots: each slot there waits for the subsystem that builds
// its service, and the issue that builds it installs the slot and takes it
// off the list. The list only shrinks; README's "Not there yet" says the same.
//
// Which slots there are is read from the headers that declare them (every
// call of an extern *CallTable), so a new slot cannot be left out of the
// walk.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "base/messages/message_box_script.h"
#include "partners/partner_calls.h"
#include "shell/command_dispatcher.h"
#include "shell/main_menu_model.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "shell/program_services.h"
#include "shell/service_wiring_test_support.h"

namespace kavlen::testing {

std::vector<WiringSlot> ShellSlots() {
    // The shell calls down directly: it has no tables of its own.
    return {};
}

namespace {

struct PendingSlot {
    const char* slot;  // as the code spells it; a keyed slot adds the key ("... 1751")
    int subsystem;     // 8 to 13
    const char* what;
    bool standIn = false;  // holds a built-in stand-in (answers "none") until then
};

// Slots whose service is not built yet, each with the subsystem that builds it.
const std::vector<PendingSlot> PendingSubsystemSlots = {};

// Slots that stay empty in the program by design: no subsystem fills them.
const std::map<std::string, std::string> EmptyByDesign = {
    {"ExtensionCalls.*",
     "the fixed places for optional extensions, which nothing in the program fills"},
    {"InputFieldCalls.lookupPick", "set by the window that wants the picks while it runs"},
    {"SaveFileDialogCalls.dialog", "empty: the standard save dialog"},
    {"CashierLoginCalls.cashierMenu", "empty: the cashier pop-up shown and waited for"},
    {"BarcodeBridgeCalls.labelJobEnded",
     "an observer of label pages; nothing to tell in the program"},
    {"StatusHintCalls.listBusy",
     "a lock wait happens inside a list window's command, which marks the window busy itself"},
    {"FtpClientCalls.tick", "set by the mailbox window while a transfer waits"},
};

std::string SlotOf(const std::string& pending) {
    return pending.substr(0, pending.find(' '));
}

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
    for (WiringSlot& s : ShellSlots()) all.push_back(std::move(s));
    return all;
}

// The product headers under src/, with their text.
std::vector<std::pair<std::filesystem::path, std::string>> ProductHeaders() {
    const std::filesystem::path src = std::filesystem::path(KAVLEN_SOURCE_DIR) / "src";
    std::vector<std::pair<std::filesystem::path, std::string>> headers;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const std::string file = entry.path().filename().string();
        if (entry.path().extension() != ".h" || file.find("test") != std::string::npos ||
            file.find("fixture") != std::string::npos ||
            entry.path().string().find("/testing/") != std::string::npos)
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        headers.emplace_back(entry.path(), text.str());
    }
    return headers;
}

// The members of a table's body that are calls (std::function, or an alias
// of one named *Hook, *Proc, *Routine, *Runner or *Tick), comments left out.
std::vector<std::string> CallMembers(const std::string& body) {
    const std::string code = std::regex_replace(body, std::regex("//[^\\n]*"), "");
    std::vector<std::string> names;
    std::string member;
    int depth = 0;
    for (const char c : code) {
        if (c == '<' || c == '(' || c == '{' || c == '[') ++depth;
        if (c == '>' || c == ')' || c == '}' || c == ']') --depth;
        if (c != ';' || depth != 0) {
            member += c;
            continue;
        }
        std::smatch m;
        const std::regex call(
            R"(^\s*(std::function<[\s\S]*>|\w+(Hook|Proc|Routine|Runner|Tick))\s+(\w+)\s*(=[\s\S]*)?$)");
        if (std::regex_match(member, m, call)) names.push_back(m[3]);
        member.clear();
    }
    return names;
}

// The slots the headers under src/ declare: every call of an extern table
// whose type ends in CallTable, as "Table.member".
std::set<std::string> DeclaredSlots() {
    const std::regex table(R"(extern\s+(\w+CallTable)\s+(\w+)\s*;)");
    std::set<std::string> names;
    for (const auto& [path, header] : ProductHeaders()) {
        for (std::sregex_iterator m(header.begin(), header.end(), table), end; m != end; ++m) {
            const std::string type = (*m)[1], name = (*m)[2];
            std::smatch body;
            if (!std::regex_search(
                    header, body, std::regex("struct\\s+" + type + "\\s*\\{([\\s\\S]*?)\\n\\};"))) {
                ADD_FAILURE() << "no table " << type << " in " << path;
                continue;
            }
            for (const std::string& member : CallMembers(body[1]))
                names.insert(name + "." + member);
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
        partner_calls::CloseRegister();
        MainWindowFirmTest::TearDown();
    }
};

TEST_F(ServiceWiringTest, TheWalkKnowsEverySlotTheHeadersDeclare) {
    std::set<std::string> walked;
    for (const WiringSlot& s : AllSlots())
        EXPECT_TRUE(walked.insert(s.name).second) << "twice: " << s.name;
    const std::set<std::string> declared = DeclaredSlots();
    for (const std::string& name : declared)
        EXPECT_TRUE(walked.count(name)) << "not walked: " << name;
    for (const std::string& name : walked)
        EXPECT_TRUE(declared.count(name)) << "no longer declared: " << name;
}

// A call up to a higher folder has one form: a member of a *CallTable
// whose one instance the lower header declares. Single extern calls,
// function pointers, setters and tables of other names are not used; the
// test seams below are not calls of the program.
TEST(ServiceWiring, CallsUpwardsHaveOneForm) {
    const std::set<std::string> testSeams = {"ReplaceTempSuffixForTest", "WorkFileSorter",
                                             "BeforeFileMadeForTest",
                                             "BeforeIndexedFileMadeForTest"};
    const std::vector<std::regex> otherForms = {
        std::regex(R"(extern\s+std::function<[\s\S]*?>\s*(\w+)\s*;)"),
        std::regex(R"(extern\s+\w+(?:Proc|Hook|Routine|Runner|Tick)\s+(\w+)\s*;)"),
        std::regex(R"(extern\s+\w+(?:Hooks|Steps|Services|HookSet|Entries|Access)\s+(\w+)\s*;)"),
        std::regex(R"(extern[^;{}]*\(\s*\*\s*(\w+)\s*\)\s*\()"),
        std::regex(R"(\b(Set\w+(?:Hook|Hooks))\s*\()"),
        std::regex(R"(\(\s*\*\s*(\w+)\s*\)\s*\([^;]*\)\s*=\s*nullptr\s*;)"),
    };
    for (const auto& [path, header] : ProductHeaders()) {
        for (const std::regex& form : otherForms) {
            for (std::sregex_iterator m(header.begin(), header.end(), form), end; m != end; ++m)
                EXPECT_TRUE(testSeams.count((*m)[1])) << (*m)[0] << " in " << path;
        }
    }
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
            EXPECT_FALSE(
                std::any_of(PendingSubsystemSlots.begin(), PendingSubsystemSlots.end(),
                            [&](const PendingSlot& p) { return s.name == p.slot && !p.standIn; }))
                << "installed, still on the pending list: " << s.name;
            EXPECT_FALSE(IsEmptyByDesign(s.name))
                << "installed, though empty by design: " << s.name;
        } else {
            EXPECT_TRUE(IsPending(s.name) || IsEmptyByDesign(s.name)) << "empty: " << s.name;
        }
    }
    for (const PendingSlot& p : PendingSubsystemSlots) {
        EXPECT_TRUE(walked.count(SlotOf(p.slot))) << "pending, but no such slot: " << p.slot;
        EXPECT_TRUE(p.subsystem >= 8 && p.subsystem <= 13)
            << p.slot << " waits for subsystem " << p.subsystem;
    }
}

// Every command of the main menu a user can pick is in the dispatcher's
// table (a direct call of its agenda) or is an item with a routine of its
// own; a command whose service waits stands on the pending list.
TEST_F(ServiceWiringTest, EveryUsableCommandOfTheMainMenuHasItsCommand) {
    THlavni window;
    Start(window);
    const std::map<int, std::string> pendingCommands = {};
    const auto& items = MenuItems();
    int walked = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItemDef& d = items[i];
        QAction* action = window.MenuAction(d.name);
        if (d.bar != kMainBar || d.caption[0] == '\0' || !action || action->menu() ||
            (d.tag > 0 && d.tag < 100))
            continue;
        if (!window.Menu().Usable(static_cast<int>(i))) continue;
        ++walked;
        EXPECT_TRUE(IsDispatchedTag(d.tag) || IsItemHandler(d.name))
            << d.name << " (" << d.tag << ") runs nothing";
        if (const auto p = pendingCommands.find(d.tag); p != pendingCommands.end()) {
            EXPECT_TRUE(IsPending(p->second))
                << d.name << " (" << d.tag << ") waits for " << p->second;
        }
    }
    EXPECT_GT(walked, 50);
}

// The main-bar items a user can pick under some setting: the visibility
// rules run over every site they name and a spread of the switches and
// [Menu] keys they read, all off and all on among them.
std::set<int> ItemsUsableUnderSomeSetting() {
    const char* const sites[] = {"", "142", "204", "206", "220", "706"};
    std::mt19937 random(1);
    std::set<int> usable;
    for (int round = 0; round < 4000; ++round) {
        const auto flag = [&] { return round == 1 || (round > 1 && random() % 2 == 1); };
        MainMenuModel model;
        MenuIniKeys keys;
        for (bool* key : {&keys.sestavy, &keys.rozvoz, &keys.receptar, &keys.dodavatele,
                          &keys.obaly, &keys.dkp})
            *key = flag();
        model.ApplyMenuIni(keys, flag());
        MenuRuleInputs in;
        in.site = sites[static_cast<std::size_t>(round) % std::size(sites)];
        for (bool* s : {&in.satellite,
                        &in.remoteTransfer,
                        &in.singlePlant,
                        &in.oldPeriodLock,
                        &in.blockingCardsNotFromOrders,
                        &in.reservedMode,
                        &in.zeroValueSite517,
                        &in.recipeProduction,
                        &in.lptPrinting,
                        &in.cooperativeSection,
                        &in.periodLocked,
                        &in.intrastatRecords,
                        &in.jobSheets,
                        &in.english,
                        &in.noAccountingTransfer,
                        &in.newMonthForbidden,
                        &in.productDirectoryMode,
                        &in.singleEntryBookkeeping,
                        &in.programOptionBit1,
                        &in.cashDeskMode,
                        &in.exciseProof,
                        &in.tarmek,
                        &in.ftpMailbox,
                        &in.receiptFileExists,
                        &in.customerPriceList})
            *s = flag();
        in.cashDeskMenu = static_cast<int>(random() % 4);
        model.UpdateMenuVisibility(in);
        for (std::size_t i = 0; i < MenuItems().size(); ++i)
            if (model.Usable(static_cast<int>(i))) usable.insert(static_cast<int>(i));
    }
    return usable;
}

// Under any setting, an item a user can pick runs something: a route of
// the dispatcher or a routine of its own.
TEST(ServiceWiring, EveryItemShownUnderAnySettingRunsSomething) {
    const auto& items = MenuItems();
    int walked = 0;
    for (const int i : ItemsUsableUnderSomeSetting()) {
        const MenuItemDef& d = items[static_cast<std::size_t>(i)];
        const bool opensSubMenu = static_cast<std::size_t>(i) + 1 < items.size() &&
                                  items[static_cast<std::size_t>(i) + 1].depth > d.depth;
        if (d.bar != kMainBar || d.caption[0] == '\0' || opensSubMenu || (d.tag > 0 && d.tag < 100))
            continue;
        ++walked;
        EXPECT_TRUE(IsDispatchedTag(d.tag) || IsItemHandler(d.name))
            << d.name << " (" << d.tag << ") runs nothing";
    }
    EXPECT_GT(walked, 150);
}

}  // namespace
}  // namespace kavlen::testing
