#pragma once
// Posting-rule maintenance (command 152): the material groups with their
// stock accounts (VAZBY05), names (NAZVY03) and revenue accounts, the movement
// types, and under each group or type its posting rules (VAZBY03 with the
// revenue accounts of KVC03.DAT), shown by material group or by movement type
// and printed as "Zúčtovací předpis".
//
// A rule list takes its rules out of the posting bindings while it is open
// and puts every one back when it closes, with the PPS digit it came with.
// The code lists are saved after the dialog only when something was changed:
// a rule or group taken in changed, a rule, group or type's posting deleted,
// a name changed. A station that only looked writes none of VAZBY03, VAZBY05,
// NAZVY03, KVC03.DAT or KS3PAR.000. Closing the material-group list gives
// VAZBY05 one row per group of the list (the accounting system's VYPOCT digit
// of the row that covered the group is kept) and removes only the names of
// the groups deleted in it.
//
// A group's job and revenue account are kept in the parameter record; they
// are put into it under the file's lock when the dialog ends, so that what
// other stations wrote meanwhile stays. The movement types' list offers no
// edit, so a type's account is never typed here.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/access_collection.h"
#include "base/base_object.h"
#include "base/numbers/real48.h"
#include "base/text/short_string.h"
#include "ui/dialogs/edit_dialog.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/opener_dialog.h"

class QLabel;
class QRadioButton;

namespace kavlen {

struct PostingRule;

// What the maintenance changed (program-wide, cleared when it starts).
extern bool PostingRulesChanged;
// 1: by material group, 2: by movement type.
extern int PostingRulesView;
// Revenue accounts of groups edited in this run, put into the parameter
// record under its lock when the code lists are saved.
extern std::map<int, std::int32_t> PendingGroupRevenue;
std::int32_t GroupRevenueAccount(int group);
// The same for the groups' jobs.
extern std::map<int, std::int16_t> PendingGroupJobs;
std::int16_t GroupJob(int group);

#pragma pack(push, 1)
struct MaterialGroupRecord {
    std::uint8_t group = 0;
    ShortString<30> name;
    std::int32_t account = 0;
    std::int16_t job = 0;
    std::int32_t revenue = 0;
    Real48 margin;
};
static_assert(sizeof(MaterialGroupRecord) == 48);
struct RuleRecord {
    std::int16_t key = 0;
    std::int16_t performanceFrom = 0;
    std::int16_t performanceTo = 0;
    std::int32_t counterAccount = 0;
    std::int32_t firstMd = 0;
    std::int32_t firstDal = 0;
    std::int16_t secondPerformance = 0;
    std::int32_t revenue = 0;
    std::uint8_t pps = 0;  // carried, not in the dialog
};
static_assert(sizeof(RuleRecord) == 25);
#pragma pack(pop)

class TMaterialGroupItem : public TBaseObject {
public:
    std::uint8_t group = 0;
    std::int32_t account = 0;
    std::string name;
};

// The material groups with a stock account.
class TSeznamC05 : public TAccessCollection {
public:
    TSeznamC05();
    TMaterialGroupItem* Entry(std::int32_t i) const { return ItemAt<TMaterialGroupItem>(i); }
    int Compare(Key key1, Key key2) override;
    Key KeyOf(Item item) override;
    void GetText(std::int32_t index, std::string& line) override;
    void SetNew(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    void TakeIn(void* record) override;
    bool ConfirmDelete(void* record) override;
    std::int32_t RecordSize() override { return sizeof(MaterialGroupRecord); }
    ~TSeznamC05() override;
    bool Find(int group);
    // The group's entry, or null.
    const TMaterialGroupItem* Group(int group);
    // VAZBY05 and the names from the list, when it changed.
    void Close();
    bool Changed = false;

private:
    MaterialGroupRecord out_{};
    bool hasOut_ = false;
    std::set<int> deleted_;
};

class TMovementTypeItem : public TBaseObject {
public:
    std::uint8_t type = 0;
    std::string name;
};

// The movement types whose posting can be kept: 10..89 that exist, 3, 6, 92.
class TSeznamCDP : public TAccessCollection {
public:
    TSeznamCDP();
    TMovementTypeItem* Entry(std::int32_t i) const { return ItemAt<TMovementTypeItem>(i); }
    void GetText(std::int32_t index, std::string& line) override;
    void DisabledCommands(std::int32_t index, CommandSet& commands) override;
    bool ConfirmDelete(void* record) override;
    void TakeIn(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    std::int32_t RecordSize() override { return 1; }

private:
    std::int32_t outIndex_ = -1;
    std::unique_ptr<TMovementTypeItem> out_;
};

class TRuleItem : public TBaseObject {
public:
    RuleRecord rule;
    std::string name;
};

// The rules of one material group (view 1: keyed by movement type) or of one
// movement type (view 2: keyed by group), out of the bindings while open.
class TSeznamUctu : public TAccessCollection {
public:
    TSeznamUctu(int view, int fixedKey);
    ~TSeznamUctu() override;
    TRuleItem* Entry(std::int32_t i) const { return ItemAt<TRuleItem>(i); }
    void GetText(std::int32_t index, std::string& line) override;
    void SetNew(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    void TakeIn(void* record) override;
    bool ConfirmDelete(void* record) override;
    std::int32_t RecordSize() override { return sizeof(RuleRecord); }
    // Puts every rule back into the bindings (also done by the destructor).
    void PutBack();
    // Whether a rule of the key with that first performance is in the list.
    bool RuleExists(int key, int performanceFrom) const;
    int TypeOf(int key) const { return view_ == 1 ? key : fixedKey_; }
    int GroupOf(int key) const { return view_ == 1 ? fixedKey_ : key; }
    int View() const { return view_; }
    std::string KeyName(int key) const;

private:
    void InsertSorted(TRuleItem* item);
    int view_;
    int fixedKey_;
    bool putBack_ = false;
    RuleRecord out_{};
    bool hasOut_ = false;
};

class TEditDialogC05 : public TEditDialog {
    Q_OBJECT
public:
    TEditDialogC05(QWidget* owner, TSeznamC05* list, bool isNew);
    TInpStr* Skupina = nullptr;
    TInpStr* Nazev = nullptr;
    TInpStr* Ucet = nullptr;
    TInpStr* Zakazka = nullptr;
    TInpStr* Trzby = nullptr;
    TInpStr* Koeficient = nullptr;
    bool ValidCheck(int fieldNumber) override;

private:
    TSeznamC05* list_;
};

class TEditWindow03 : public TEditDialog {
    Q_OBJECT
public:
    TEditWindow03(QWidget* owner, TSeznamUctu* list);
    TInpStr* Klic = nullptr;
    TInpStr* VykonOd = nullptr;
    TInpStr* VykonDo = nullptr;
    TInpStr* Ucet = nullptr;
    TInpStr* Md = nullptr;
    TInpStr* Dal = nullptr;
    TInpStr* Vykon2 = nullptr;
    TInpStr* Trzby = nullptr;
    QLabel* Souvz = nullptr;
    QLabel* UcetLabel = nullptr;
    TNote* KlicNote = nullptr;  // the key's name, or "n e e x i s t u j e"

    void SetData(const void* record, std::size_t size) override;
    bool ValidCheck(int fieldNumber) override;

private:
    // The counter account on the DAL line for receipts (1..49), else on MD.
    void PlaceCounterAccount();
    TSeznamUctu* list_;
};

// The dialog "Údržba zúčtovacího předpisu".
class THlavniDialogUP : public OpenerDialog {
    Q_OBJECT
public:
    explicit THlavniDialogUP(QWidget* owner);
    QRadioButton* DleMS = nullptr;
    QRadioButton* DleDP = nullptr;
    QPushButton* Volba = nullptr;
    QPushButton* Tisk = nullptr;
    QPushButton* Konec = nullptr;
};

void RunMSList(QWidget* owner);
void RunDPList(QWidget* owner);
void OpenRulesOfMS(QWidget* owner, int group);
void OpenRulesOfDP(QWidget* owner, int type);
// The text of a rule line as the rule lists show it (file code page).
std::string RuleLineText(const RuleRecord& rule, int type, int group, const std::string& name);
// The lines of the report "Zúčtovací předpis" (after its page header).
std::vector<std::string> PostingRulesReportLines();
void PrintPostingRules(QWidget* owner);
// Command 152; `save` runs when something was changed (the code-list saving).
void RunPostingRulesAgenda(QWidget* owner, const std::function<void()>& save);

}  // namespace kavlen
