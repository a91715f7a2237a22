/*
 * Maintains the rules that post stock movements to accounts, viewed by material group or by
 * movement type. The main dialog opens one of two lists, and a line of either opens the rules of
 * that group or type. A rule list takes its rules out of the global PostingBindings while it is
 * open and must put them back when it closes. Edits raise PostingRulesChanged, while revenue
 * accounts and jobs of groups wait in the two Pending maps. When the main dialog ends,
 * RunPostingRulesAgenda writes the waiting values to the parameter file and then calls the
 * caller's save function.
 */
#include "windows/codelists/posting_rules.h"

#include <QAction>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cstring>

#include "base/files/file_helpers.h"
#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "base/text_block_file.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/pick_lists.h"
#include "codelists/accounting/posting_bindings.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/text_lines_report.h"
#include "core/param_blocks.h"
#include "core/param_files.h"
#include "core/program/business_predicates.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "print/report_print_dialog.h"
#include "stock/cards/margin_coefficients.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/screen_text.h"
#include "windows/codelists/dialog_fields.h"

namespace kavlen {

// Cleared when the agenda starts and raised by the lists; while it is false the agenda ends
// without writing or calling save.
bool PostingRulesChanged = false;
int PostingRulesView = 1;
// Edited values keyed by group 1 to 99. GroupRevenueAccount and GroupJob look here before the
// parameter record, so the lists show an edit before it is on disk.
std::map<int, std::int32_t> PendingGroupRevenue;
std::map<int, std::int16_t> PendingGroupJobs;

namespace {

using codelist_dialog::Field;
using codelist_dialog::Label;
using codelist_dialog::NumberValue;

constexpr int kCmRules = 203;

// "Úč&tování" (command 203) in place of the menu button, which these lists
// do not use.
void AddRulesButton(TListBoxDialog* window) {
    // The new button copies the place and size of the menu button, so the window's controls must
    // exist first.
    window->FinishCreation();
    QPushButton* button =
        window->AddButton("Úč&tování"_kam, window->Nabidka->x(), window->Nabidka->y());
    button->resize(window->Nabidka->size());
    // The tag carries the command number for which the lists' OnCommand handlers test.
    button->setProperty("tag", kCmRules);
    QObject::connect(button, &QPushButton::clicked, window,
                     [window, button] { window->NewButtonClick(button); });
    // F2 does what the button does.
    auto* key = new QAction(window);
    key->setShortcut(QKeySequence(Qt::Key_F2));
    window->addAction(key);
    QObject::connect(key, &QAction::triggered, button, &QPushButton::click);
    window->Nabidka->hide();
}

// Cuts or pads to exactly n bytes, which keeps the columns of the list lines aligned: "abc" with n
// 5 gives "abc" and two blanks.
std::string Fit(std::string_view text, std::size_t n) {
    std::string s(text.substr(0, std::min(n, text.size())));
    s.resize(n, ' ');
    return s;
}

std::string TrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string W(std::int32_t value, int width) {
    return IntToStrWidth(value, width);
}

bool MarginShown() {
    return MarginCoefficientsUsed();
}

// The material-group list open for editing: a group entered there has its
// stock account before the list is saved into VAZBY05.
TSeznamC05* gGroupsInEdit = nullptr;

// An account in the open group list wins over the saved map; an account of 0 there falls through
// to the map. Without a map the group's own number comes back, which HasStockAccount reads as "no
// account".
std::int32_t StockAccountOf(int group) {
    if (gGroupsInEdit)
        if (const TMaterialGroupItem* e = gGroupsInEdit->Group(group); e && e->account != 0)
            return e->account;
    return MSAccountMap ? MSAccountMap->AccountOf(group) : group;
}

// For group 12 a result of 12 means that no account was found, while 112000 counts as one.
bool HasStockAccount(int group) {
    return StockAccountOf(group) != group;
}

std::string TypeName(int type) {
    return SeznamDP ? SeznamDP->NameOf(type) : std::string();
}

std::string GroupName(int group) {
    return MSNames ? TrimRight(MSNames->NameOf(group)) : std::string();
}

// Every rule of the group for the type taken out of the bindings.
std::vector<PostingRule> ExtractAll(int type, int group) {
    // Extract removes one rule per call and returns false when none is left. The caller must put
    // the returned rules back or they are gone from the bindings; the delete commands drop them on
    // purpose.
    std::vector<PostingRule> rules;
    PostingRule rule;
    while (PostingBindings && PostingBindings->Extract(type, group, rule)) rules.push_back(rule);
    return rules;
}

// The note of a rule's key: the type's name (view 1) or the group's (view 2).
std::string KeyNote(int view, int key) {
    std::string name;
    if (view == 1) {
        const bool named = key == 6 || (key >= 10 && key <= 89) || key == 92 || key == 93;
        if (named && SeznamDP && SeznamDP->Find(key)) name = TrimRight(TypeName(key));
    } else if (MSNames && MSNames->Exists(key)) {
        name = GroupName(key);
    }
    // An unknown key and a key with an empty name get the same text.
    return name.empty() ? "n e e x i s t u j e"_kam.str() : name;
}

bool SameRecord(const void* a, const void* b, std::size_t n) {
    return std::memcmp(a, b, n) == 0;
}

}  // namespace

// The range check comes first because the group is used as an index into the parameter record. A
// waiting edit wins over the stored account.
std::int32_t GroupRevenueAccount(int group) {
    if (group < 1 || group > 99) return 0;
    auto it = PendingGroupRevenue.find(group);
    return it != PendingGroupRevenue.end() ? it->second : ParamRecord().groupRevenueAccounts[group];
}

std::int16_t GroupJob(int group) {
    if (group < 1 || group > 99) return 0;
    auto it = PendingGroupJobs.find(group);
    return it != PendingGroupJobs.end() ? it->second : ParamRecord().groupJobs[group];
}

// ---------------------------------------------------------------- material groups

TSeznamC05::TSeznamC05() : TAccessCollection(20, 10) {
    // From here until the destructor StockAccountOf consults this list, so a rule window opened
    // over it sees accounts that are not yet in MSAccountMap.
    gGroupsInEdit = this;
    if (!MSAccountMap) return;
    for (const MSAccountNode& node : MSAccountMap->nodes) {
        // A node covers a range of groups, and each gets its own line: 10 to 12 with one account
        // becomes three items. A group covered by two nodes keeps the account of the first.
        for (int g = node.groupFrom; g <= node.groupTo; ++g) {
            if (Find(g)) continue;
            auto* item = new TMaterialGroupItem;
            item->group = static_cast<std::uint8_t>(g);
            item->account = node.account;
            item->name = GroupName(g);
            std::int32_t at = 0;
            // Search is called for the position it leaves in "at", which keeps the items sorted by
            // group.
            Search(&item->group, at);
            AtInsert(at, item);
        }
    }
}

int TSeznamC05::Compare(Key key1, Key key2) {
    const auto a = *static_cast<const std::uint8_t*>(key1);
    const auto b = *static_cast<const std::uint8_t*>(key2);
    return a < b ? -1 : a > b ? 1 : 0;
}

TSeznamC05::Key TSeznamC05::KeyOf(Item item) {
    return &static_cast<TMaterialGroupItem*>(item)->group;
}

TSeznamC05::~TSeznamC05() {
    if (gGroupsInEdit == this) gGroupsInEdit = nullptr;
}

const TMaterialGroupItem* TSeznamC05::Group(int group) {
    // The key is a single byte, so without this check group 256 would wrap round and be looked up
    // as 0.
    if (group < 0 || group > 255) return nullptr;
    const auto key = static_cast<std::uint8_t>(group);
    std::int32_t at = 0;
    return Search(&key, at) ? Entry(at) : nullptr;
}

bool TSeznamC05::Find(int group) {
    if (group < 0 || group > 255) return false;
    const auto key = static_cast<std::uint8_t>(group);
    std::int32_t at = 0;
    return Search(&key, at);
}

void TSeznamC05::GetText(std::int32_t index, std::string& line) {
    const TMaterialGroupItem& e = *Entry(index);
    line = W(e.group, 3) + "  " + Fit(e.name, 30) + W(e.account, 8) +
           W(GroupRevenueAccount(e.group), 8) + " ";
}

void TSeznamC05::SetNew(void* record) {
    *static_cast<MaterialGroupRecord*>(record) = MaterialGroupRecord{};
    // With nothing taken out, TakeIn treats the record as changed.
    hasOut_ = false;
}

// The item leaves the list while it is edited. Its copy in out_ lets TakeIn tell an edited record
// from one that comes back as it was.
void TSeznamC05::TakeOut(std::int32_t index, void* record) {
    const TMaterialGroupItem& e = *Entry(index);
    MaterialGroupRecord r;
    r.group = e.group;
    r.name.Assign(e.name, true);
    r.account = e.account;
    r.job = GroupJob(e.group);
    r.revenue = GroupRevenueAccount(e.group);
    // Site 220: the margin coefficient of the group, kept in KOEF.DAT.
    if (MarginShown()) r.margin = MarginCoefficient(e.group);
    std::memcpy(record, &r, sizeof r);
    out_ = r;
    hasOut_ = true;
    AtFree(index);
    ClearCache();
}

void TSeznamC05::TakeIn(void* record) {
    MaterialGroupRecord r;
    std::memcpy(&r, record, sizeof r);
    const bool changed = !hasOut_ || !SameRecord(&r, &out_, sizeof r);
    hasOut_ = false;
    // Group 0 marks a record that was not filled in, and nothing is inserted for it.
    if (r.group == 0) return;
    auto* item = new TMaterialGroupItem;
    item->group = r.group;
    item->account = r.account;
    item->name = TrimRight(r.name.Str());
    std::int32_t at = 0;
    Search(&item->group, at);
    AtInsert(at, item);
    ClearCache();
    // An unchanged record returns to its place without marking the list as changed.
    if (!changed) return;
    Changed = true;
    // The stored revenue accounts and jobs are used only for groups 1 to 99, so a higher group
    // keeps neither.
    if (r.group <= 99) {
        PendingGroupRevenue[r.group] = r.revenue;
        PendingGroupJobs[r.group] = r.job;
    }
    // The coefficient is handed over at once, while the revenue account and the job wait for the
    // end of the agenda.
    if (MarginShown()) SetMarginCoefficient(r.group, static_cast<double>(r.margin));
}

bool TSeznamC05::ConfirmDelete(void* record) {
    MaterialGroupRecord r;
    std::memcpy(&r, record, sizeof r);
    if (!AskYesNo("Chci zrušit vybranou MS a veškeré účtování jejích pohybů"_kam)) return false;
    // The extracted rules are dropped, which removes the group's postings for types 1 to 99 from
    // the bindings at this point. Only the group's name and account wait for Close.
    for (int type = 1; type <= 99; ++type) ExtractAll(type, r.group);
    deleted_.insert(r.group);
    hasOut_ = false;
    Changed = true;
    return true;
}

// Carries the edited list into MSAccountMap and MSNames. The destructor does not do this, so
// whoever runs the window has to call it before deleting the list.
void TSeznamC05::Close() {
    if (!Changed) return;
    PostingRulesChanged = true;
    if (MSAccountMap) {
        // The list items do not hold vypoct, so the old nodes are copied before Clear and searched
        // by range. A former node 10 to 12 becomes up to three single-group nodes with the same
        // vypoct; a group that no old node covered gets 0.
        const std::vector<MSAccountNode> old = MSAccountMap->nodes;
        const auto vypoctOf = [&old](int group) {
            for (const MSAccountNode& n : old)
                if (n.groupFrom <= group && group <= n.groupTo) return n.vypoct;
            return std::uint8_t{0};
        };
        MSAccountMap->Clear();
        for (std::int32_t i = 0; i < Count(); ++i) {
            const TMaterialGroupItem& e = *Entry(i);
            MSAccountMap->Append(MSAccountNode{e.group, e.group, e.account, vypoctOf(e.group)});
        }
    }
    if (MSNames) {
        // A group that was deleted and then entered again is in the list, so its name is not
        // blanked.
        for (int group : deleted_)
            if (!Find(group)) MSNames->SetName(group, "");
        for (std::int32_t i = 0; i < Count(); ++i)
            if (Entry(i)->group <= 99) MSNames->SetName(Entry(i)->group, Entry(i)->name);
    }
}

// ---------------------------------------------------------------- movement types

TSeznamCDP::TSeznamCDP() : TAccessCollection(20, 10) {
    // Items are appended without sorting, so the calls below have to come in ascending order.
    // Types 3, 6 and 92 are listed even when SeznamDP does not hold them.
    const auto add = [this](int type) {
        auto* item = new TMovementTypeItem;
        item->type = static_cast<std::uint8_t>(type);
        item->name = TypeName(type);
        AtInsert(Count(), item);
    };
    add(3);
    add(6);
    for (int type = 10; type <= 89; ++type)
        if (SeznamDP && SeznamDP->Find(type)) add(type);
    add(92);
}

void TSeznamCDP::GetText(std::int32_t index, std::string& line) {
    line = W(Entry(index)->type, 3) + "  " + Fit(Entry(index)->name, 30);
}

void TSeznamCDP::DisabledCommands(std::int32_t index, CommandSet& commands) {
    TAccessCollection::DisabledCommands(index, commands);
    // Movement types have no edit dialog here; a line is opened through the rules command instead.
    commands.Include(kCmEdit);
}

void TSeznamCDP::TakeOut(std::int32_t index, void* record) {
    static_cast<std::uint8_t*>(record)[0] = Entry(index)->type;
    // AtDelete only unlinks the item, and out_ owns it until TakeIn gives it back to the list.
    out_.reset(static_cast<TMovementTypeItem*>(At(index)));
    AtDelete(index);
    outIndex_ = index;
}

void TSeznamCDP::TakeIn(void* /*record*/) {
    if (!out_) return;
    // The item returns to its old index, limited to the present end of the list. A second call
    // finds out_ empty and does nothing.
    AtInsert(std::min(outIndex_, Count()), out_.release());
    ClearCache();
}

// Deletes the rules of the type, not the type itself, and therefore returns false whatever the
// answer is. Groups without a stock account are passed over, just as the rule list by type leaves
// them out.
bool TSeznamCDP::ConfirmDelete(void* record) {
    const int type = static_cast<std::uint8_t*>(record)[0];
    if (AskYesNo("Chci zrušit účtování tohoto DP"_kam)) {
        for (int group = 1; group <= 99; ++group)
            if (HasStockAccount(group)) ExtractAll(type, group);
        PostingRulesChanged = true;
    }
    // The type stays in the list.
    TakeIn(record);
    return false;
}

// ---------------------------------------------------------------- rule lists

TSeznamUctu::TSeznamUctu(int view, int fixedKey)
    : TAccessCollection(20, 10), view_(view), fixedKey_(fixedKey) {
    // The key runs over the half of the pair that is not fixed: movement types in view 1, groups
    // in view 2. The rules found are taken out of PostingBindings and live only in this list until
    // PutBack.
    for (int key = 1; key <= 99; ++key) {
        if (view_ == 2 && !HasStockAccount(key)) continue;
        for (const PostingRule& rule : ExtractAll(TypeOf(key), GroupOf(key))) {
            auto* item = new TRuleItem;
            item->rule.key = static_cast<std::int16_t>(key);
            item->rule.performanceFrom = rule.performanceFrom;
            item->rule.performanceTo = rule.performanceTo;
            // The bindings hold this account as text and the list as a number; PutBack restores
            // six digits, so 21100 is written as "021100".
            item->rule.counterAccount = TextToLong(rule.counterAccount);
            item->rule.firstMd = rule.firstMd;
            item->rule.firstDal = rule.firstDal;
            item->rule.secondPerformance = rule.secondPerformance;
            item->rule.revenue = rule.revenueAccount;
            item->rule.pps = rule.pps;
            item->name = KeyName(key);
            InsertSorted(item);
        }
    }
}

TSeznamUctu::~TSeznamUctu() {
    // Covers a list that is deleted without an earlier PutBack, whose rules would otherwise be
    // lost.
    PutBack();
}

std::string TSeznamUctu::KeyName(int key) const {
    return view_ == 1 ? TypeName(key) : GroupName(key);
}

void TSeznamUctu::InsertSorted(TRuleItem* item) {
    // Sorts by key, then by descending start of the performance range. For key 6 a start of 100
    // gives 6900 and a start of 0 gives 7000, so the general rule follows the specific one. A
    // start of up to 999 keeps the keys apart, since key 7 then begins at 7001.
    const auto order = [](const RuleRecord& r) { return r.key * 1000 + 1000 - r.performanceFrom; };
    std::int32_t at = 0;
    while (at < Count() && order(Entry(at)->rule) <= order(item->rule)) ++at;
    AtInsert(at, item);
    ClearCache();
}

void TSeznamUctu::PutBack() {
    // OpenRules calls this and the destructor calls it again; the flag keeps the rules from being
    // inserted twice.
    if (putBack_ || !PostingBindings) return;
    putBack_ = true;
    for (std::int32_t i = 0; i < Count(); ++i) {
        const RuleRecord& r = Entry(i)->rule;
        const int group = GroupOf(r.key);
        PostingRule rule;
        // Each rule goes back for one group only, with the same number at both ends of its range.
        rule.groupFrom = rule.groupTo = static_cast<std::uint8_t>(group);
        // In single-plant mode the performance fields keep the defaults of a new PostingRule.
        if (!SinglePlantMode) {
            rule.performanceFrom = r.performanceFrom;
            rule.performanceTo = r.performanceTo;
            rule.secondPerformance = r.secondPerformance;
        }
        rule.pps = r.pps;
        rule.counterAccount = IntToStrZero(r.counterAccount, 6);
        rule.firstMd = r.firstMd;
        rule.firstDal = r.firstDal;
        rule.revenueAccount = r.revenue;
        PostingBindings->Insert(TypeOf(r.key), group, rule);
    }
}

// Only the key and the start of the range are compared, not the end. A rule being edited has been
// taken out of the list and so does not clash with itself.
bool TSeznamUctu::RuleExists(int key, int performanceFrom) const {
    for (std::int32_t i = 0; i < Count(); ++i)
        if (Entry(i)->rule.key == key && Entry(i)->rule.performanceFrom == performanceFrom)
            return true;
    return false;
}

std::string RuleLineText(const RuleRecord& r, int type, int group, const std::string& name) {
    std::string line = W(r.key, 3);
    if (!SinglePlantMode) line += W(r.performanceFrom, 5) + W(r.performanceTo, 5);
    const std::int32_t stock = group > 99 ? group : StockAccountOf(group);
    // With a counter account the first pair is the stock account and the counter account, and the
    // Md and Dal pair is the second posting. Without one, that pair moves into the first columns
    // and zeros fill the second.
    if (r.counterAccount != 0) {
        // Types 1 to 49 have the stock account on the MD side. With stock 112000 and counter
        // 321000, type 10 shows 112000 then 321000, and type 60 shows them the other way round.
        const bool receipt = type >= 1 && type <= 49;
        line +=
            receipt ? W(stock, 8) + W(r.counterAccount, 8) : W(r.counterAccount, 8) + W(stock, 8);
        line += W(r.firstMd, 8) + W(r.firstDal, 8) + "  ";
    } else {
        line += W(r.firstMd, 8) + W(r.firstDal, 8) + "       0       0  ";
    }
    return line + (name.empty() ? Spaces(32) : Fit(name, 31));
}

void TSeznamUctu::GetText(std::int32_t index, std::string& line) {
    const TRuleItem& e = *Entry(index);
    line = RuleLineText(e.rule, TypeOf(e.rule.key), GroupOf(e.rule.key), e.name);
}

void TSeznamUctu::SetNew(void* record) {
    *static_cast<RuleRecord*>(record) = RuleRecord{};
    hasOut_ = false;
}

void TSeznamUctu::TakeOut(std::int32_t index, void* record) {
    std::memcpy(record, &Entry(index)->rule, sizeof(RuleRecord));
    out_ = Entry(index)->rule;
    hasOut_ = true;
    AtFree(index);
    ClearCache();
}

void TSeznamUctu::TakeIn(void* record) {
    RuleRecord r;
    std::memcpy(&r, record, sizeof r);
    // Cleared before the comparison, so a rule that still carried performance numbers counts as
    // changed.
    if (SinglePlantMode) r.performanceFrom = r.performanceTo = r.secondPerformance = 0;
    const bool changed = !hasOut_ || !SameRecord(&r, &out_, sizeof r);
    hasOut_ = false;
    if (r.key == 0) return;
    auto* item = new TRuleItem;
    item->rule = r;
    item->name = KeyName(r.key);
    InsertSorted(item);
    // PutBack returns the rules to the bindings in either case; the flag only decides whether the
    // agenda saves them.
    if (changed) PostingRulesChanged = true;
}

bool TSeznamUctu::ConfirmDelete(void* record) {
    hasOut_ = false;
    if (!TAccessCollection::ConfirmDelete(record)) return false;
    // The rule has already left both the bindings and this list, so it is deleted simply by not
    // being put back.
    PostingRulesChanged = true;
    return true;
}

// ---------------------------------------------------------------- dialogs

TEditDialogC05::TEditDialogC05(QWidget* owner, TSeznamC05* list, bool isNew)
    : TEditDialog(owner, sizeof(MaterialGroupRecord)), list_(list) {
    SetCaption("Definice materiálové skupiny"_kam);
    SetHelpContext(576);
    resize(360, 220);
    Skupina = Field(this, ioByte, 2, 130, 10, Label(this, "mater. skupina:"_win, 10));
    Nazev = Field(this, ioString, 30, 130, 38, Label(this, "název:"_win, 38));
    Ucet = Field(this, ioLongint, 6, 130, 66, Label(this, "účet:"_win, 66));
    Zakazka = Field(this, ioInteger, 4, 130, 94, Label(this, "zakázka:"_win, 94));
    Trzby = Field(this, ioLongint, 6, 130, 122, Label(this, "účet tržby:"_win, 122));
    QLabel* marginLabel = Label(this, "koef. marže:"_win, 150);
    Koeficient = Field(this, ioReal, 5, 130, 150, marginLabel);
    Koeficient->SetRealDP(2);  // a coefficient such as 1.15
    EnsureBuilt();
    // Fields are numbered from 1 in the order created above: 3 is the stock account, 5 the revenue
    // account and 6 the coefficient. ValidCheck uses the same numbers.
    SetFieldLookup(3, std::make_unique<TLookupUcty>(true));
    SetFieldLookup(5, std::make_unique<TLookupUcty>(true));
    // The group number is the key of an existing item and cannot be changed; ValidCheck skips its
    // tests when the field is disabled.
    if (!isNew) DisableField(1);
    if (!MarginShown()) {
        Koeficient->hide();
        marginLabel->hide();
        HideField(6);
    }
}

bool TEditDialogC05::ValidCheck(int n) {
    if (n == 1 && Skupina->isEnabled()) {
        const int group = NumberValue(Skupina);
        if (group <= 0) {
            ShowError("Materiálová skupina musí být větší jak nula."_kam);
            return false;
        }
        if (list_ && list_->Find(group)) {
            ShowError("Materiálová skupina již existuje."_kam);
            return false;
        }
    }
    // An account of 0 is accepted only for the group configured for received packaging.
    if (n == 3 && NumberValue(Ucet) == 0 &&
        NumberValue(Skupina) != BusinessConfig.receivedPackagingGroup) {
        ShowError("Účet nutno vyplnit."_kam);
        return false;
    }
    // A zero revenue account needs the user's agreement, except in Quiet mode. After a yes the
    // group is marked in the parameter file immediately, provided the lock is obtained; the check
    // passes either way.
    if (n == 5 && NumberValue(Trzby) == 0 && !Quiet) {
        if (!AskYesNo("Tato MS se nebude účtovat do tržeb?"_kam)) return false;
        const int group = NumberValue(Skupina);
        if (group >= 0 && group < 100 && LockParamFile()) {
            ParamValues.groupNotInRevenues[static_cast<std::size_t>(group)] = 1;
            WriteParamFile();
        }
    }
    return TEditDialog::ValidCheck(n);
}

TEditWindow03::TEditWindow03(QWidget* owner, TSeznamUctu* list)
    : TEditDialog(owner, sizeof(RuleRecord) - 1), list_(list) {
    SetCaption(list->View() == 1 ? "Účtování druhu pohybu"_kam.str()
                                 : "Účtování materiálové skupiny"_kam.str());
    SetHelpContext(577);
    resize(500, 300);
    Klic = Field(this, ioInteger, 2, 170, 10, new QLabel(QString::fromUtf8("Klíč"), this));
    Klic->MyLabel()->setGeometry(12, 13, 140, 16);
    VykonOd = Field(this, ioInteger, 3, 170, 38, Label(this, "výkon OD:"_win, 38));
    VykonDo = Field(this, ioInteger, 3, 170, 66, Label(this, "výkon DO:"_win, 66));
    UcetLabel = Label(this, "MD:"_win, 94);
    Ucet = Field(this, ioLongint, 6, 170, 94, UcetLabel);
    Md = Field(this, ioLongint, 6, 170, 150, Label(this, "2. účtování MD:"_win, 150));
    Dal = Field(this, ioLongint, 6, 170, 178, Label(this, "2. účtování DAL:"_win, 178));
    Vykon2 = Field(this, ioInteger, 3, 170, 206, Label(this, "2. účtování výkon:"_win, 206));
    Trzby = Field(this, ioLongint, 6, 170, 234, Label(this, "tržbový účet:"_win, 234));
    Souvz = new QLabel(this);
    Souvz->setGeometry(12, 122, 400, 16);
    KlicNote = new TNote(this);
    // Wide enough for the longest movement type's name.
    KlicNote->setGeometry(210, 13, 280, 16);
    KlicNote->UpdateProc = [this](TInpStr& field, TNote& note, QWidget*) {
        note.SetNote(KeyNote(list_->View(), NumberValue(&field)));
    };
    Klic->AddNote(KlicNote);
    EnsureBuilt();
    // These are the account fields: counter account, second MD, second DAL and revenue account.
    for (int n : {4, 5, 6, 8}) SetFieldLookup(n, std::make_unique<TLookupUcty>(true));
    if (SinglePlantMode)
        for (int n : {2, 3, 7}) HideField(n);
}

void TEditWindow03::SetData(const void* record, std::size_t size) {
    TEditDialog::SetData(record, size);
    // Must follow the base call, because the layout is worked out from the key just loaded into
    // its field.
    PlaceCounterAccount();
}

// The stock account is fixed text on its own side, and the entry field for the counter account
// takes the other row. In view 1 a new key can swap the sides, since it changes the type; in view
// 2 it changes the stock account shown.
void TEditWindow03::PlaceCounterAccount() {
    const int key = NumberValue(Klic);
    const int type = list_->TypeOf(key);
    const int group = list_->GroupOf(key);
    const std::int32_t stock = StockAccountOf(group);
    std::string name =
        ChartOfAccounts ? TrimRight(ChartOfAccounts->AccountName(stock)) : std::string();
    const std::string souvz = IntToStrZero(stock, 6) + " " + name;
    const bool receipt = type >= 1 && type <= 49;
    // The stock account on the side on which the type posts it.
    Souvz->setText(
        ScreenToQString(FileToScreen((receipt ? "MD:  "_kam.str() : "DAL: "_kam.str()) + souvz)));
    // For a receipt the text stands at 94 and the entry field at 122; for other types they change
    // places.
    Souvz->move(12, receipt ? 94 : 122);
    UcetLabel->setText(QString::fromLatin1(receipt ? "DAL:" : "MD:"));
    Ucet->move(Ucet->x(), receipt ? 122 : 94);
    UcetLabel->move(UcetLabel->x(), (receipt ? 122 : 94) + 3);
}

bool TEditWindow03::ValidCheck(int n) {
    const auto refuse = [this](std::string_view text) {
        ShowError(text);
        return false;
    };
    const int key = NumberValue(Klic);
    if (n == 1) {
        if (list_->View() == 1) {
            const bool allowed =
                key == 3 || key == 6 || (key >= 10 && key <= 89) || key == 92 || key == 93;
            if (!allowed || !SeznamDP || !SeznamDP->Find(key))
                return refuse("Neznámý druh pohybu."_kam);
        } else if (!MSNames || !MSNames->Exists(key)) {
            return refuse("Neznámá matriálová skupina."_kam);
        }
        // The key is known to be valid here, so the rows can be arranged for it before the account
        // is entered.
        PlaceCounterAccount();
        // In single-plant mode every rule starts at performance 0, so the key alone decides about
        // a duplicate. Otherwise the test waits for field 3, when the start of the range is known.
        if (SinglePlantMode && list_->RuleExists(key, 0))
            return refuse("Účtování již existuje!!!"_kam);
    }
    if (n == 3) {
        const int from = NumberValue(VykonOd);
        // Equal bounds pass, so a range may consist of a single performance.
        if (NumberValue(VykonDo) < from) return refuse("Výkon-do musí být větší jak výkon-od."_kam);
        if (list_->RuleExists(key, from)) return refuse("Účtování již existuje!!!"_kam);
    }
    if (n == 6) {
        const std::int32_t c = NumberValue(Ucet), m = NumberValue(Md), d = NumberValue(Dal);
        // Either both second accounts are filled, or neither is and the counter account is given.
        // MD 501000 with DAL 0 is refused; when all three are 0 the user is asked whether an empty
        // rule is wanted.
        const bool valid = (m != 0 && d != 0) || (m == 0 && d == 0 && c != 0);
        if (!valid) {
            if (m != 0 || d != 0) return refuse("Pro 2. účtování nutno vyplnit MD i DAL."_kam);
            if (!AskYesNo("Požadujete nulový předpis?"_kam)) return false;
        }
    }
    // The second performance belongs to the second posting and needs both of its accounts.
    if (n == 7 && NumberValue(Vykon2) != 0 && (NumberValue(Md) == 0 || NumberValue(Dal) == 0))
        return refuse("Výkon nemá smysl, \rchybí předpis pro 2. účtování"_kam);
    return TEditDialog::ValidCheck(n);
}

THlavniDialogUP::THlavniDialogUP(QWidget* owner) : OpenerDialog(owner) {
    setWindowTitle(ScreenToQString("Údržba zúčtovacího předpisu"_win));
    resize(330, 150);
    auto* label = new QLabel(ScreenToQString("Způsob presentace účetních předpisů"_win), this);
    label->setGeometry(12, 10, 300, 16);
    DleMS = new QRadioButton(ScreenToQString("dle &MS"_win), this);
    DleMS->setGeometry(20, 34, 120, 20);
    DleDP = new QRadioButton(ScreenToQString("dle &DP"_win), this);
    DleDP->setGeometry(20, 58, 120, 20);
    (PostingRulesView == 2 ? DleDP : DleMS)->setChecked(true);
    Volba = new QPushButton(ScreenToQString("&Volba"_win), this);
    Volba->setGeometry(12, 100, 90, 25);
    Tisk = new QPushButton(ScreenToQString("&Tisk"_win), this);
    Tisk->setGeometry(116, 100, 90, 25);
    Konec = new QPushButton(ScreenToQString("&Konec"_win), this);
    Konec->setGeometry(220, 100, 90, 25);
    connect(Volba, &QPushButton::clicked, this, [this] {
        if (DleDP->isChecked())
            RunDPList(this);
        else
            RunMSList(this);
    });
    connect(Tisk, &QPushButton::clicked, this, [this] { PrintPostingRules(this); });
    connect(Konec, &QPushButton::clicked, this, &QDialog::accept);
}

// ---------------------------------------------------------------- windows

void RunMSList(QWidget* owner) {
    auto* list = new TSeznamC05;
    auto* window =
        CreateListBoxDialog(owner, "Zúčtovací předpis"_kam, list,
                            "  MS  n á z e v                    skl. účet   tržby   "_kam);
    window->SetHelpContext(633);
    window->SetStatusInfo("Materiálové skupiny:"_kam);
    AddRulesButton(window);
    window->DialogFactory = [owner](TAccessCollection& l) {
        return WrapDialog(new TEditDialogC05(owner, static_cast<TSeznamC05*>(&l), l.IsNew));
    };
    window->OnCommand = [owner, list](int command, TListBoxDialog& w) {
        // An empty list or no selected line leaves the command unhandled.
        if (command != kCmRules || w.CurrentIndex() < 0 || w.CurrentIndex() >= list->Count())
            return false;
        OpenRulesOfMS(&w, list->Entry(w.CurrentIndex())->group);
        w.Redraw();
        return true;
    };
    // The list is still needed after the window has closed, for Close and the delete below, so the
    // window must not free it.
    window->KeepCollection();
    ExecuteDialog(window);
    // Has to come before the delete, as it moves the edits into the shared maps.
    list->Close();
    delete list;
}

void RunDPList(QWidget* owner) {
    auto* list = new TSeznamCDP;
    auto* window = CreateListBoxDialog(owner, "Zúčtovací předpis"_kam, list, "  DP  n á z e v"_kam);
    window->SetHelpContext(632);
    window->SetStatusInfo("Druhy pohybu:"_kam);
    AddRulesButton(window);
    CommandSet disabled;
    // The lines come from the movement types themselves, so none can be added here.
    disabled.Include(kCmNew);
    window->DisableCommands(disabled);
    window->OnCommand = [list](int command, TListBoxDialog& w) {
        if (command != kCmRules || w.CurrentIndex() < 0 || w.CurrentIndex() >= list->Count())
            return false;
        OpenRulesOfDP(&w, list->Entry(w.CurrentIndex())->type);
        return true;
    };
    window->KeepCollection();
    ExecuteDialog(window);
    delete list;
}

namespace {

// The heading of a rule list: the firm's text of KAVLEN.RES (blocks 8 and 9
// by material group, 10 and 11 by movement type, the second of each pair in
// single-plant mode) with its line characters as spaces; the built-in one
// when the file has no such block.
std::string RulesHeading(int view) {
    // This heading is built first and passed in as the starting value, so it remains when the
    // resource file is absent.
    std::string heading = view == 1 ? " DP" : " MS";
    if (!SinglePlantMode) heading += " výk.od výk.do";
    heading += "     MD      DAL   2.MD    2.DAL    název"_kam.str();
    if (FileFound(ProgramDirectory + "KAVLEN.RES")) {
        TResKavlen texts;
        texts.Close();
        const int block = (view == 1 ? 8 : 10) + (SinglePlantMode ? 1 : 0);
        ReadPostingRuleCaption(texts, static_cast<std::uint16_t>(block), heading, 255);
        std::replace(heading.begin(), heading.end(), '\xC4', ' ');
    }
    return heading.substr(0, 78);
}

void OpenRules(QWidget* owner, int view, int key, const std::string& caption) {
    // Remembers the view last opened; the main dialog preselects its radio button from it.
    PostingRulesView = view;
    // Creating the list already empties the matching rules out of PostingBindings, so each way out
    // of this function has to return them.
    auto* list = new TSeznamUctu(view, key);
    const std::string heading = RulesHeading(view);
    auto* window = CreateListBoxDialog2(owner, caption, list, heading);
    window->SetHelpContext(457);
    window->DialogFactory = [owner](TAccessCollection& l) {
        return WrapDialog(new TEditWindow03(owner, static_cast<TSeznamUctu*>(&l)));
    };
    window->KeepCollection();
    ExecuteDialog(window);
    list->PutBack();
    delete list;
}

}  // namespace

void OpenRulesOfMS(QWidget* owner, int group) {
    // View 1 keeps the group fixed and lists the movement types; OpenRulesOfDP uses view 2 for the
    // reverse.
    OpenRules(owner, 1, group, IntToStrPlain(group) + " " + GroupName(group));
}

void OpenRulesOfDP(QWidget* owner, int type) {
    OpenRules(owner, 2, type, IntToStrPlain(type) + " " + TypeName(type));
}

// ---------------------------------------------------------------- print

std::vector<std::string> PostingRulesReportLines() {
    struct Row {
        int group, type, from, to, second;
        RuleAccountSet accounts;
    };
    std::vector<Row> rows;
    if (PostingBindings) {
        for (int type = 1; type <= 99; ++type) {
            for (const PostingRule& rule : PostingBindings->Rules(type)) {
                // A rule for groups 10 to 12 gives three rows, and groups without a stock account
                // are left out. The rules are only read here and stay in the bindings.
                for (int group = rule.groupFrom; group <= rule.groupTo; ++group) {
                    const std::int32_t stock = StockAccountOf(group);
                    if (stock == group) continue;
                    rows.push_back({group, type, rule.performanceFrom, rule.performanceTo,
                                    rule.secondPerformance,
                                    RuleAccountsOf(rule, stock, IsReceiptMovement(type))});
                }
            }
        }
    }
    // Within a group and type the higher start of range comes first, the same order as in the rule
    // lists. The stable sort keeps rules with equal keys in the order of the bindings.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.group != b.group) return a.group < b.group;
        if (a.type != b.type) return a.type < b.type;
        return a.from > b.from;
    });
    std::vector<std::string> lines;
    // No group has the number -1, so the first row also opens a group heading.
    int group = -1;
    for (const Row& r : rows) {
        if (r.group != group) {
            group = r.group;
            lines.push_back(std::string(90, '-'));
            lines.push_back(W(group, 3) + "  " + GroupName(group));
            lines.push_back(std::string(90, '-'));
        }
        std::string line = W(r.group, 3) + W(r.type, 4);
        // The range is printed only when both bounds are set; otherwise nine blanks, 5 + 1 + 3,
        // hold its place so the accounts stay in their columns.
        line += r.from != 0 && r.to != 0 ? W(r.from, 5) + "-" + W(r.to, 3) : Spaces(9);
        line += W(r.accounts.md1, 9) + W(r.accounts.dal1, 7);
        line += r.accounts.md2 != 0 ? W(r.accounts.md2, 8) + W(r.accounts.dal2, 7) : Spaces(15);
        line += r.second != 0 ? W(r.second, 7) : Spaces(7);
        lines.push_back(line + "  " + TypeName(r.type));
    }
    return lines;
}

void PrintPostingRules(QWidget* /*owner*/) {
    PrintReport(
        "Zúčtovací předpis"_kam, {},
        std::make_unique<TTextLinesReport>(
            "Účtový předpis pro zúčtování KAVLEN"_kam, ReportPeriodHeading(), 90, 63,
            "Zúčtovací předpis"_kam, "mat.      výkon   1. zúčtování   2. zúčtování"_kam,
            " sk. DP   od-do      MD     DAL     MD     DAL  výkon"_kam, PostingRulesReportLines()),
        0);
}

void RunPostingRulesAgenda(QWidget* owner, const std::function<void()>& save) {
    // Other stations can use the parameter file while the dialogs are open; it is locked again
    // below only for the write.
    ReleaseParamFile();
    PostingRulesChanged = false;
    PendingGroupRevenue.clear();
    PendingGroupJobs.clear();
    auto* dialog = new THlavniDialogUP(owner);
    dialog->exec();
    delete dialog;
    if (!PostingRulesChanged) return;
    // The groups' revenue accounts and jobs go into the record as it is on disk now.
    if ((!PendingGroupRevenue.empty() || !PendingGroupJobs.empty()) && LockParamFileForChange()) {
        for (const auto& [group, account] : PendingGroupRevenue)
            ParamRecord().groupRevenueAccounts[group] = account;
        for (const auto& [group, job] : PendingGroupJobs) ParamRecord().groupJobs[group] = job;
        WriteParamFile();
    }
    PendingGroupRevenue.clear();
    PendingGroupJobs.clear();
    // Called last, after the parameter file has been written, and skipped when the caller passed
    // no function.
    if (save) save();
}

}  // namespace kavlen
