/*
 * Exercises the menu model through its public calls, with no window or message loop involved. A
 * table of rule cases runs through one parameterised body, and separate tests cover what the table
 * cannot express: repeated updates of one model, [Menu] keys, run-time tags, help texts and
 * captions. Each test builds its own model, usually starting from the inputs of Plain() and
 * changing only the flags under test. State() shows what the rules did to one item, while
 * CommandAllowed() and ItemAllowed() show whether a command would then run.
 */
#include "shell/main_menu_model.h"

#include <gtest/gtest.h>

#include "base/text/code_page_literal.h"

#include <string>
#include <vector>

namespace kavlen {
namespace {

// One row of the rule table. The set member is a plain function pointer, so the lambdas in the
// table cannot capture anything; they only change the inputs handed to them.
struct RuleCase {
    const char* name;
    void (*set)(MenuRuleInputs&);
    std::vector<const char*> hidden;    // invisible afterwards
    std::vector<const char*> shown;     // visible afterwards
    std::vector<const char*> disabled;  // visible but disabled
};

// Starting point for nearly every test: the flags whose absence would itself hide or disable items
// are switched on, so a case shows the effect of its own change alone. Changing a value here
// shifts the baseline of the whole table.
MenuRuleInputs Plain() {
    MenuRuleInputs in;
    in.intrastatRecords = true;
    in.jobSheets = true;
    in.lptPrinting = true;
    in.cooperativeSection = true;
    in.oldPeriodLock = true;
    in.programOptionBit1 = true;
    in.exciseProof = true;
    // A site other than 206, which has rules of its own; the tests for that site overwrite this
    // value.
    in.site = "220";
    return in;
}

class MenuRules : public ::testing::TestWithParam<RuleCase> {};

// The case edits the inputs before the single update, because the model sees them only through
// that call. EXPECT rather than ASSERT lets one run report every wrong item, each by name.
TEST_P(MenuRules, HideShowAndDisableWhatTheRuleSays) {
    MenuRuleInputs in = Plain();
    GetParam().set(in);
    MainMenuModel menu;
    menu.UpdateMenuVisibility(in);
    for (const char* n : GetParam().hidden) EXPECT_FALSE(menu.State(n).visible) << n;
    for (const char* n : GetParam().shown) EXPECT_TRUE(menu.State(n).visible) << n;
    for (const char* n : GetParam().disabled) EXPECT_FALSE(menu.State(n).enabled) << n;
}

const RuleCase kRuleCases[] = {
    {"Plain",
     [](MenuRuleInputs&) {},
     {"RekapTrzeb", "ParagonyPokladna", "CenikOrvak", "CenikTolven", "NDDemrol", "MenuModem",
      "MaterSkupiny", "DatEdit", "CopyToWWW", "TarmekSestavy"},
     {"Uzaverka", "Ciselniky", "Instalace", "PoslObdobi", "Dodavatele", "ZakVozidla", "MZamek",
      "Sestavy"},
     {}},
    {"LockedPeriod",
     [](MenuRuleInputs& in) { in.periodLocked = true; },
     {"Uzaverka", "Ciselniky", "Instalace", "PoslObdobi", "Dodavatele", "Rekonstrukce", "ObjDosle",
      "ObjOdeslane", "Doplnky", "ZakListy", "BlokacniKarty"},
     {"Dokumenty", "Doklady", "Karty", "Sestavy", "Obdobi"},
     {}},
    {"CashDeskMenuWord3",
     [](MenuRuleInputs& in) {
         // With 3, Sestavy, Faktury and FakturySB are on view; the next case leaves cashDeskMenu
         // at 0 and expects the same three hidden. The pair thus pins the effect of the number,
         // not of cashDeskMode alone.
         in.cashDeskMode = true;
         in.cashDeskMenu = 3;
     },
     {"Uzaverka", "Obaly", "DKP", "Obdobi", "Ciselniky", "Instalace"},
     {"Sestavy", "Faktury", "FakturySB"},
     {}},
    {"CashDeskMenuWord0",
     [](MenuRuleInputs& in) { in.cashDeskMode = true; },
     {"Sestavy", "Faktury", "FakturySB"},
     {"Doklady"},
     {}},
    {"Site206OutsideReservedMode",
     [](MenuRuleInputs& in) { in.site = "206"; },
     {},
     {"Dodavatele", "MHlaseniORO", "MPolozkyAkce"},
     {"MNastavDoklady", "ModifFaktury", "NastavParametry", "ModifINI", "ModifPoklINI",
      "SeznamPokladniku"}},
    {"Site517",
     [](MenuRuleInputs& in) { in.zeroValueSite517 = true; },
     {},
     {"OpravaDP80"},
     {"Prepocitani"}},
    {"Site392",
     [](MenuRuleInputs& in) { in.recipeProduction = true; },
     {},
     {"VyrobaTrzbCeny", "CenikDBF", "ReceptyDBF"},
     {}},
    {"RemoteTransferOnMain",
     [](MenuRuleInputs& in) { in.remoteTransfer = true; },
     {},
     {"MenuModem", "MHistDavek", "NazvyVzdStanic"},
     {"ModemVysilani"}},
    {"RemoteTransferOnSatellite",
     [](MenuRuleInputs& in) { in.remoteTransfer = in.satellite = true; },
     {"MHistDavek", "NazvyVzdStanic"},
     {"MenuModem"},
     {"ModemPrijem"}},
    {"SingleEntryBooks",
     [](MenuRuleInputs& in) { in.singleEntryBookkeeping = true; },
     {"RekapitulaceUctu", "ZuctPredpis", "PrevodSadvik", "Predkontace"},
     {"MaterSkupiny"},
     {}},
    {"Tarmek",
     [](MenuRuleInputs& in) { in.tarmek = true; },
     {"Faktury", "FakturySB", "Obaly", "DKP", "NabidkaZbozi"},
     {"TarmekSestavy", "CiTarmek"},
     {}},
    {"NewMonthForbidden",
     [](MenuRuleInputs& in) { in.newMonthForbidden = true; },
     {"PoslObdobi"},
     {},
     {"NovyMesic"}},
    {"NoLptNoCooperativeNoIntrastat",
     [](MenuRuleInputs& in) {
         // Switches off three flags that Plain() switches on; each missing facility takes its own
         // items away.
         in.lptPrinting = in.cooperativeSection = in.intrastatRecords = false;
     },
     {"PortyLPT", "ProdejePest", "Doplnky", "INTRASTAT", "DataIntrastat"},
     {},
     {}},
    {"ReservedMode", [](MenuRuleInputs& in) { in.reservedMode = true; }, {}, {"DatEdit"}, {}},
};

// The row's name becomes part of the test name, so it must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Table, MenuRules, ::testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MainMenuModel, LockedPeriodRefusesTheHiddenCommandsAndSwitchesRemoteTransferOff) {
    MainMenuModel menu;
    MenuRuleInputs in = Plain();
    // Needed for the test to mean anything: without remote transfer MenuModem is hidden anyway, as
    // the Plain row shows.
    in.remoteTransfer = true;
    in.periodLocked = true;
    menu.UpdateMenuVisibility(in);
    EXPECT_TRUE(menu.remoteTransferSwitchedOff);
    EXPECT_FALSE(menu.State("MenuModem").visible);
    EXPECT_FALSE(menu.CommandAllowed(171));  // new month, under Uzaverka
    EXPECT_FALSE(menu.CommandAllowed(160));  // warehouses, under Instalace
    EXPECT_FALSE(menu.CommandAllowed(409));
    EXPECT_FALSE(menu.CommandAllowed(231));  // modem, remote transfer gone
    EXPECT_TRUE(menu.CommandAllowed(100));
    EXPECT_TRUE(menu.CommandAllowed(481));   // the printer pop-up keeps its set-up
    EXPECT_TRUE(menu.CommandAllowed(1311));  // posted by the stock-card list, no item carries it
    // Unlocked again, the modem stays off for the rest of the run.
    in.periodLocked = false;
    // The inputs still ask for remote transfer here, so MenuModem can stay hidden only because the
    // model remembers the earlier lock. Tag 171 comes back, so the other effects of the lock are
    // not remembered.
    menu.UpdateMenuVisibility(in);
    EXPECT_TRUE(menu.CommandAllowed(171));
    EXPECT_FALSE(menu.State("MenuModem").visible);
}

TEST(MainMenuModel, ReservedModeItemsOfSite206AreRefusedUntilReservedMode) {
    MainMenuModel menu;
    MenuRuleInputs in = Plain();
    in.site = "206";
    menu.UpdateMenuVisibility(in);
    EXPECT_FALSE(menu.CommandAllowed(377));
    EXPECT_FALSE(menu.ItemAllowed("MNastavDoklady"));
    EXPECT_FALSE(menu.CommandAllowed(4974));  // data editor only in reserved mode
    in.reservedMode = true;
    // Updating the same model again must lift the earlier refusals, so the rules may not build on
    // the result of the previous update.
    menu.UpdateMenuVisibility(in);
    EXPECT_TRUE(menu.CommandAllowed(377));
    EXPECT_TRUE(menu.ItemAllowed("MNastavDoklady"));
    EXPECT_TRUE(menu.CommandAllowed(4974));
}

TEST(MainMenuModel, OnASatelliteThePeriodLockCannotBeEdited) {
    MainMenuModel menu;
    MenuRuleInputs in = Plain();
    menu.UpdateMenuVisibility(in);
    EXPECT_TRUE(menu.CommandAllowed(480));
    in.satellite = true;
    menu.UpdateMenuVisibility(in);
    // MZamek stays visible while tag 480 is refused, so visibility alone does not tell whether a
    // command may run.
    EXPECT_TRUE(menu.State("MZamek").visible);
    EXPECT_FALSE(menu.CommandAllowed(480));
}

TEST(MainMenuModel, MenuIniShowsAndHidesOptionalItems) {
    MainMenuModel menu;
    MenuIniKeys keys;
    // The keys work in opposite directions: receptar brings its item into view, obaly takes its
    // item away.
    keys.receptar = keys.obaly = true;
    // Must come before the update, since it sets the state that the rules start from. The price
    // list flag is passed here as true while Plain() leaves its own at false, and CenikOdb still
    // shows.
    menu.ApplyMenuIni(keys, true);
    menu.UpdateMenuVisibility(Plain());
    EXPECT_TRUE(menu.State("Receptar").visible);
    EXPECT_TRUE(menu.State("CenikOdb").visible);
    EXPECT_FALSE(menu.State("Obaly").visible);
    EXPECT_FALSE(menu.CommandAllowed(341));
    EXPECT_FALSE(menu.State("DSestavy").visible);
}

// Items whose commands have nothing to run are never shown: not by [Menu]
// (SESTAVY, ROZVOZ), not outside the single-plant mode.
TEST(MainMenuModel, ItemsWithNothingToRunStayHidden) {
    MainMenuModel menu;
    MenuIniKeys keys;
    keys.sestavy = keys.rozvoz = true;
    menu.ApplyMenuIni(keys, false);
    MenuRuleInputs in = Plain();
    in.singlePlant = false;
    menu.UpdateMenuVisibility(in);
    ASSERT_TRUE(menu.State("ZelenaNafta").visible);
    EXPECT_TRUE(menu.State("PrevodPasmar").visible);
    for (const char* n : {"Soupiska2004641", "Soupiska2000", "Soupiska2001", "ZNVypocet",
                          "ZNRozpocet", "ZNMesicni", "ZNRocni", "ZNPrilohy", "DSestavy", "Rozvoz"})
        EXPECT_FALSE(menu.State(n).visible) << n;
    EXPECT_FALSE(menu.CommandAllowed(147));
    // Refusal also proves that items carry these tags, because a tag outside the run-time ranges
    // that no item carries would be allowed.
    for (int tag = 405; tag <= 408; ++tag) EXPECT_FALSE(menu.CommandAllowed(tag)) << tag;
}

TEST(MainMenuModel, WarehouseTagsExistOnlyForListedWarehousesUpToForty) {
    MainMenuModel menu;
    menu.UpdateMenuVisibility(Plain());
    menu.SetWarehouseCount(1);
    EXPECT_EQ(menu.WarehouseItems(), 0);  // the item itself dispatches 300
    EXPECT_TRUE(menu.CommandAllowed(300));
    // Tags in the run-time ranges are an exception to the rule that an uncarried tag runs: 301 is
    // refused until a warehouse stands behind it.
    EXPECT_FALSE(menu.CommandAllowed(301));
    // Three warehouses give 301..303, 501..503 and 601..603; each call replaces the previous
    // count.
    menu.SetWarehouseCount(3);
    EXPECT_TRUE(menu.CommandAllowed(303));
    EXPECT_FALSE(menu.CommandAllowed(304));
    EXPECT_TRUE(menu.CommandAllowed(503));
    EXPECT_TRUE(menu.CommandAllowed(603));
    // 45 is cut to 40, so the last tag is 340; a 41st warehouse would take 341, which the [Menu]
    // test treats as a fixed command.
    menu.SetWarehouseCount(45);
    EXPECT_EQ(menu.WarehouseItems(), kMaxMenuWarehouses);
    EXPECT_TRUE(menu.CommandAllowed(340));
}

TEST(MainMenuModel, NoYearEverGetsTheTagOfAnotherCommand) {
    // 27 just fills the tag range and 28 is the first count to drop a year: 1998..2025 is shown as
    // 1999..2025, and tag 273 maps to index 1 of the full list.
    for (int count : {0, 1, 27, 28, 40, 100}) {
        std::vector<int> years;
        for (int i = 0; i < count; ++i) years.push_back(1998 + i);
        MainMenuModel menu;
        menu.UpdateMenuVisibility(Plain());
        menu.SetYearList(years);
        ASSERT_LE(menu.ShownYears().size(), static_cast<std::size_t>(kMaxMenuYears)) << count;
        for (std::size_t i = 0; i < menu.ShownYears().size(); ++i) {
            const int tag = kFirstYearTag + static_cast<int>(i);
            EXPECT_LT(tag, 300);
            const int index = menu.YearListIndex(tag);
            ASSERT_GE(index, 0);
            EXPECT_EQ(years[static_cast<std::size_t>(index)], menu.ShownYears()[i]);
        }
        // An empty list has no last element, and calling back() on it is undefined.
        if (count > 0)
            EXPECT_EQ(menu.ShownYears().back(), years.back()) << "the most recent year is offered";
        // The first tag past the shown years maps to nothing: 273 for an empty list, 300 when all
        // 27 places are taken.
        EXPECT_EQ(menu.YearListIndex(kFirstYearTag + static_cast<int>(menu.ShownYears().size())),
                  -1);
    }
}

TEST(MainMenuModel, MonthTagsFollowTheMonthCount) {
    MainMenuModel menu;
    menu.UpdateMenuVisibility(Plain());
    // Three months take tags 260..262, so 263 is the first one refused.
    menu.SetMonthCount(3);
    EXPECT_TRUE(menu.CommandAllowed(262));
    EXPECT_FALSE(menu.CommandAllowed(263));
}

TEST(MainMenuModel, EveryTagOfTheMenuIsUniqueOrTheSameCommand) {
    // Tags 100..9999 of one command may stand on several items (the tool bar,
    // the printer pop-up); no item carries a tag inside a run-time range.
    for (const MenuItemDef& d : MenuItems()) {
        // The warehouse ranges start above 300, 500 and 600 because those base tags may stand on
        // fixed items; months and years together fill 260..299, both ends included.
        const bool runtime = (d.tag > 300 && d.tag <= 340) || (d.tag > 500 && d.tag <= 540) ||
                             (d.tag > 600 && d.tag <= 640) || (d.tag >= 260 && d.tag <= 299);
        EXPECT_FALSE(runtime) << d.name;
    }
}

TEST(CommandHelpText, KnownNumbersAndNone) {
    EXPECT_EQ(CommandHelpText(129), "Ukončení programu"_win);
    EXPECT_EQ(CommandHelpText(120), "Zobrazení seznamu skladových karet; opravy pohybů"_win);
    EXPECT_EQ(CommandHelpText(0), "");
    // Help numbers are separate from command tags: 9999 is the exit tag, yet the help text for
    // ending the program is under 129.
    EXPECT_EQ(CommandHelpText(9999), "");
}

TEST(WarehouseMenuCaption, CodeNameAndCut) {
    EXPECT_EQ(WarehouseMenuCaption("01/005", "Sklad    ", false, 40), "01/005 Sklad");
    EXPECT_EQ(WarehouseMenuCaption("01/005", "Sklad", true, 40), "005 Sklad");
    // The limit covers the whole caption, not just the name: 6 characters of code, a blank and 60
    // of name make 67, cut to 40.
    EXPECT_EQ(WarehouseMenuCaption("01/005", std::string(60, 'x'), false, 40).size(), 40u);
}

}  // namespace
}  // namespace kavlen
