// Reading and rewriting the posting-binding tables VAZBY03, VAZBY05 and
// VAZBY06 of the accounting system.

#include <algorithm>

#include "base/files/file_helpers.h"
#include "base/storage/rda_file.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/posting_bindings.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "platform/file_variable.h"

namespace kavlen {

namespace {

constexpr int kWriteExclusive = 17;  // the program's file mode while a table is rewritten

class WriteModeScope {
public:
    WriteModeScope() : saved_(FileMode) { FileMode = kWriteExclusive; }
    ~WriteModeScope() { FileMode = saved_; }
    WriteModeScope(const WriteModeScope&) = delete;
    WriteModeScope& operator=(const WriteModeScope&) = delete;

private:
    int saved_;
};

std::string Text(TRdaFile& t, std::string_view id) {
    std::string s;
    if (t.HasField(id)) t.GetText(id, s);
    return s;
}

// A digit field read as a number (blank: 0).
int Number(TRdaFile& t, std::string_view id) {
    return TextToLong(StripChar('B', ' ', Text(t, id)));
}

// An account text with every blank turned into "0".
std::string ZeroFilled(std::string text) {
    std::replace(text.begin(), text.end(), ' ', '0');
    return text;
}

// Opens a table of the VJ data directory through the list reader; false
// (nothing read) when it is missing, single-entry books are kept, or it could
// not be opened (the error was reported).
// A table missing so far keeps the names it is created under when the rules
// typed into the maintenance are saved.
bool OpenBindingTable(TRdaListFile& reader, std::string_view name) {
    if (SingleEntryBookkeeping) return false;
    if (!FileFound(VjDataDirectory + std::string(name) + ".RDA")) {
        reader.Locate(name);
        return false;
    }
    reader.Open(name);
    if (reader.OK()) return true;
    reader.OpenedDataFile.clear();  // unreadable: never rewritten from an empty list
    return false;
}

void SetWidth(TRdaFile& t, std::string_view id, int value, int width) {
    if (t.HasField(id)) t.SetText(id, IntToStrWidth(value, width));
}

// The table written from scratch, the append counter 0 (written in order),
// and the index beside the data removed, so that no station finds rows
// through an index of the old table.
template <class Fill>
void RewriteTable(const std::string& definition, const std::string& dataFile, Fill fill) {
    {
        WriteModeScope mode;
        TRdaFile table;
        table.InitCreateNew(definition, dataFile);
        if (table.OK()) fill(table);
        table.SetAppendCounter(0);
        table.Done();
    }
    DeleteFilesByMask(dataFile + ".X__");
}

}  // namespace

void TPostingBindings::Init() {
    for (auto& list : lists_) list.clear();
    current_ = nullptr;
    TRdaListFile reader;
    const bool opened = OpenBindingTable(reader, "VAZBY03");
    DefinitionDirectory = reader.DefinitionDirectory;
    DataFileName = reader.OpenedDataFile;
    if (opened) reader.ForEachRecord([this](TRdaFile& t) { OnRecord(t); });
    reader.Done();
}

void TPostingBindings::OnRecord(TRdaFile& t) {
    const int dp = Number(t, "DP");
    if (dp <= 0 || dp >= 100) return;
    PostingRule rule;
    const int ms1 = Number(t, "MS1"), ms2 = Number(t, "MS2");
    rule.performanceFrom = static_cast<std::int16_t>(Number(t, "VYK1"));
    rule.performanceTo = static_cast<std::int16_t>(Number(t, "VYK2"));
    rule.secondPerformance = static_cast<std::int16_t>(Number(t, "VYK"));
    rule.pps = static_cast<std::uint8_t>(Number(t, "PPS"));
    rule.firstMd = TextToLong(ZeroFilled(Text(t, "ZSUAU1")));
    rule.firstDal = TextToLong(ZeroFilled(Text(t, "ZSUAU2")));
    rule.counterAccount = ZeroFilled(Text(t, "ZSUAU")).substr(0, 6);
    for (int g = std::max(ms1, 0); g <= std::min(ms2, 255); ++g) {
        rule.groupFrom = rule.groupTo = static_cast<std::uint8_t>(g);
        lists_[static_cast<std::size_t>(dp)].push_back(rule);
    }
}

void TPostingBindings::Save() {
    if (DataFileName.empty()) return;
    RewriteTable(DefinitionDirectory + "VAZBY03", DataFileName, [this](TRdaFile& t) {
        for (int dp = 1; dp <= 99 && t.OK(); ++dp) {
            for (const PostingRule& rule : lists_[static_cast<std::size_t>(dp)]) {
                t.ClearRecord();
                SetWidth(t, "DP", dp, 2);
                SetWidth(t, "MS1", rule.groupFrom, 2);
                SetWidth(t, "MS2", rule.groupTo, 2);
                SetWidth(t, "VYK1", rule.performanceFrom, 3);
                SetWidth(t, "VYK2", rule.performanceTo, 3);
                SetWidth(t, "VYK", rule.secondPerformance, 3);
                SetWidth(t, "PPS", rule.pps, 1);
                SetWidth(t, "ZSUAU1", rule.firstMd, 6);
                SetWidth(t, "ZSUAU2", rule.firstDal, 6);
                t.SetText("ZSUAU", rule.counterAccount);
                if (t.HasField("VM")) t.SetText("VM", "0");
                t.Update();
                if (!t.OK()) return;
            }
        }
    });
}

void TMSAccountMap::Init() {
    nodes.clear();
    TRdaListFile reader;
    const bool opened = OpenBindingTable(reader, "VAZBY05");
    DefinitionDirectory = reader.DefinitionDirectory;
    DataFileName = reader.OpenedDataFile;
    if (opened) {
        reader.ForEachRecord([this](TRdaFile& t) {
            MSAccountNode node;
            node.groupFrom = static_cast<std::uint8_t>(Number(t, "MS1"));
            node.groupTo = static_cast<std::uint8_t>(Number(t, "MS2"));
            node.account = TextToLong(ZeroFilled(Text(t, "SUAU")));
            node.vypoct = static_cast<std::uint8_t>(Number(t, "VYPOCT"));
            nodes.push_back(node);
        });
    }
    reader.Done();
}

void TMSAccountMap::Save() {
    if (DataFileName.empty()) return;
    RewriteTable(DefinitionDirectory + "VAZBY05", DataFileName, [this](TRdaFile& t) {
        for (const MSAccountNode& node : nodes) {
            t.ClearRecord();
            SetWidth(t, "MS1", node.groupFrom, 2);
            SetWidth(t, "MS2", node.groupTo, 2);
            SetWidth(t, "SUAU", node.account, 6);
            SetWidth(t, "VYPOCT", node.vypoct, 1);
            if (t.HasField("VM")) t.SetText("VM", "0");
            t.Update();
            if (!t.OK()) return;
        }
    });
}

void TNaturalAccounts::Init() {
    rows.clear();
    lastFound = -1;
    TRdaListFile reader;
    reader.Open("VAZBY06");
    if (reader.OK()) {
        reader.ForEachRecord([this](TRdaFile& t) {
            int vyk1 = Number(t, "VYK1"), vyk2 = Number(t, "VYK2");
            if (SinglePlantMode) vyk1 = vyk2 = 0;
            std::string suau = Text(t, "SUAU").substr(0, 6);
            for (char& c : suau) {
                if (c != ' ') break;
                c = '0';
            }
            const std::string key =
                IntToStrZero(Number(t, "DP"), 2) + IntToStrZero(Number(t, "MS1"), 2) +
                IntToStrZero(Number(t, "MS2"), 2) + IntToStrZero(vyk1, 3) + IntToStrZero(vyk2, 3) +
                PadRight(6, suau) + IntToStrZero(Number(t, "PSU"), 1);
            auto at = std::lower_bound(rows.begin(), rows.end(), key);
            if (at == rows.end() || *at != key) rows.insert(at, key);
        });
    }
    reader.Done();
}

}  // namespace kavlen
