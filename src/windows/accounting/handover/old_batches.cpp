/*
 * Lists the archives of batches already handed over and, for the chosen line, sends the batch
 * again, shows its contents or its invoices, or deletes the archive. OldBatchLines turns a
 * directory search into fixed-width texts, TSeznamDavek owns those texts, and ArchivePath reads
 * the file name back from a line's first 12 characters, so the column layout is the link between
 * list and disk. ResendBatch and ShowBatchInvoices restore into the same batch folder, so both
 * take a BatchGuard before they touch it.
 */
#include "windows/accounting/handover/old_batches.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cstring>

#include "accounting/books/cash_book.h"
#include "accounting/handover/invoice_batches.h"
#include "base/files/file_helpers.h"
#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/storage/rda_file.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/transfer_targets.h"
#include "platform/file_search.h"
#include "platform/file_system.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/dialog_set.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"
#include "windows/period/archive/archive_job.h"

namespace kavlen {

namespace {

// The name column is padded to 12 places, so "EX12.001" comes with four blanks behind it that must
// go before the name can serve as a path. The min keeps the count within a shorter line.
std::string ArchivePath(const std::string& line) {
    return DataDirectory + "\\" +
           StripChar('R', ' ', line.substr(0, std::min<std::size_t>(12, line.size())));
}

// Key of the 10 date characters followed by characters 9 to 11 of the name, compared as plain
// text. A line under 24 characters has no full date column and is its own key, which also keeps
// substr from starting past the end.
std::string SortKey(const std::string& line) {
    return line.size() >= 24 ? line.substr(14, 10) + line.substr(9, 3) : line;
}

// "Opakovaný zápis do KOF": the medium only.
class TZapisKOFDlg : public TDialogSet {
public:
    // The dialog's data is a single 16-bit number, the index of the chosen radio button.
    // ChooseTransferMedium must run first, because it supplies both the button captions and the
    // mask of those that may be chosen.
    explicit TZapisKOFDlg(QWidget* owner) : TDialogSet(owner, sizeof(std::int16_t)) {
        setObjectName(QStringLiteral("ZapisKOFDlg"));
        setWindowTitle(ScreenToQString("Opakovaný zápis do KOF"_win));
        std::string media;
        ChooseTransferMedium(media, 255, mask_);
        ZapsatNa = new TRadioButtons(this);
        ZapsatNa->setTitle(ScreenToQString("Zapsat na:"_win));
        ZapsatNa->SetItemList(FileToScreen(media));
        ZapsatNa->SetEnableMask(mask_);
        ZapsatNa->move(12, 12);
        resize(std::max(width(), 260), 12 + ZapsatNa->height() + 10 + 46);
        EnsureBuilt();
    }
    // Proposes the highest enabled medium: with mask 0x0005, bits 0 and 2 are set and the result
    // is 2. An empty mask gives 0.
    std::int16_t Proposal() const {
        for (int i = 15; i >= 0; --i)
            if (mask_ & (1u << i)) return static_cast<std::int16_t>(i);
        return 0;
    }
    TRadioButtons* ZapsatNa = nullptr;

private:
    std::uint16_t mask_ = 0;
};

// The collection holds pointers into lines_, so that vector must not grow or be reassigned after
// the constructor. The vector owns the strings, which is why FreeItem does nothing.
class TSeznamFaktur : public TAccessCollection {
public:
    explicit TSeznamFaktur(std::vector<std::string> lines)
        : TAccessCollection(100, 10), lines_(std::move(lines)) {
        for (std::size_t i = 0; i < lines_.size(); ++i) Insert(&lines_[i]);
        CreateCache(100);
    }
    // Drops the pointers before the base destructor runs; by then lines_ is gone and the empty
    // FreeItem override no longer applies.
    ~TSeznamFaktur() override { DeleteAll(); }
    void FreeItem(Item) override {}
    void GetText(std::int32_t index, std::string& line) override {
        line = *static_cast<std::string*>(At(index));
    }

private:
    std::vector<std::string> lines_;
};

}  // namespace

std::vector<std::string> OldBatchLines() {
    std::vector<std::string> lines;
    // Both passes insert into the same sorted vector, so EY lines end up among the EX lines
    // wherever their keys put them.
    for (const char* kind : {"EX", "EY"}) {
        SearchRec rec;
        for (int rc = FindFirst(DataDirectory + "\\" + kind + "*.*", kFaAnyFile, rec); rc == 0;
             rc = FindNext(rec)) {
            const UnpackedFileTime t = UnpackFileTime(static_cast<std::int32_t>(rec.time));
            // Offsets matter here: the name fills 0 to 11 and the date starts at 14, where SortKey
            // looks for it. Cutting the name at 12 keeps a longer one from shifting the columns
            // behind it.
            std::string line = PadRight(12, rec.name).substr(0, 12) + "  " + FileDateText(t) +
                               "  " + FileTimeText(t) + "  " +
                               IntToStrWidth(static_cast<std::int32_t>(rec.size), 8) +
                               (std::string(kind) == "EX" ? "   Faktury" : "   Storno ");
            // Of equal keys the one found later goes first.
            auto at = std::lower_bound(
                lines.begin(), lines.end(), line,
                [](const std::string& a, const std::string& b) { return SortKey(a) < SortKey(b); });
            lines.insert(at, line);
        }
        FindClose(rec);
    }
    return lines;
}

TSeznamDavek::TSeznamDavek() : TAccessCollection(10, 10) {
    // Inserting at Count() appends, which keeps the order OldBatchLines made. Each string is a
    // heap copy that this collection must delete.
    for (const std::string& line : OldBatchLines()) AtInsert(Count(), new std::string(line));
    CreateCache(50);
}

TSeznamDavek::~TSeznamDavek() {
    // The base's destructor would free the lines as objects of its own.
    for (std::int32_t i = 0; i < Count(); ++i) delete static_cast<std::string*>(At(i));
    DeleteAll();
}

void TSeznamDavek::FreeItem(Item item) {
    delete static_cast<std::string*>(item);
}

// An index outside the list gives an empty string, which OldBatches reads as "no line chosen".
std::string TSeznamDavek::Line(std::int32_t index) const {
    return index >= 0 && index < Count() ? *static_cast<std::string*>(At(index)) : std::string();
}

void TSeznamDavek::GetText(std::int32_t index, std::string& line) {
    line = Line(index);
}

// Moves a line into the caller's 64-byte record. At most 63 characters are copied over the zeroed
// buffer, so a terminating zero remains for TakeIn and ConfirmDelete, which read it as a C string.
// The copy must precede AtFree, which destroys the stored line.
void TSeznamDavek::TakeOut(std::int32_t index, void* record) {
    const std::string line = Line(index);
    auto* buffer = static_cast<char*>(record);
    std::memset(buffer, 0, 64);
    std::memcpy(buffer, line.data(), std::min<std::size_t>(line.size(), 63));
    takenAt_ = index;
    AtFree(index);
    ClearCache();
}

void TSeznamDavek::TakeIn(void* record) {
    // The min keeps the position valid if the list has become shorter: with takenAt_ 4 and only 3
    // lines left, the line goes to the end.
    AtInsert(std::min(takenAt_, Count()), new std::string(static_cast<const char*>(record)));
    ClearCache();
}

bool TSeznamDavek::ConfirmDelete(void* record) {
    // The base's answer comes first; a refusal leaves the archive on disk.
    if (!TAccessCollection::ConfirmDelete(record)) return false;
    DeleteFile(ArchivePath(static_cast<const char*>(record)));
    return true;
}

bool ResendBatch(const std::string& archiveName) {
    auto* dialog = new TZapisKOFDlg(MainWindowWidget);
    // The proposal and the item count are taken before the dialog runs, and the dialog is not
    // touched afterwards. ExecuteDialog writes the user's choice back into medium.
    std::int16_t medium = dialog->Proposal();
    const int lastItem = dialog->ZapsatNa->Count() - 1;
    if (ExecuteDialog(dialog, medium) != kModalOk) return false;
    // Starts as failed, so a target that PrepareTransferTarget leaves unset also ends the resend.
    int kind = kTargetFailed;
    std::string path;
    PrepareTransferTarget(medium, lastItem, kind, path);
    if (kind == kTargetFailed) return false;
    // Holds the batch folder until the function returns, through both the restore and the write to
    // the medium.
    BatchGuard guard;
    if (!guard.ok()) {
        ShowErrorBoxRaw(guard.error());
        return false;
    }
    ForceFileDir(BatchFolder() + "\\KOF.RDA");
    if (const BatchRestore restore =
            RestoreBatchFiles(archiveName, {"KOF.RDA", "UCSPO.RDA", "NAZVY11.RDA"});
        !restore.ok) {
        // An empty refusal means there is no text to show here. The folder is emptied either way,
        // so a partial restore does not stay behind.
        if (!restore.refusal.empty()) ShowErrorBoxRaw(restore.refusal);
        EmptyBatchFolder();
        return false;
    }
    return WriteBatchToMedium(path);
}

void ShowBatchContents(const std::string& archiveName) {
    RunBatchArchiveJob(kJobContents, "", archiveName, DataDirectory);
}

std::vector<std::string> BatchInvoiceLines(const std::string& kofFile) {
    std::vector<std::string> lines;
    TRdaFile kof;
    // A file that does not open gives an empty list, and Done is called in both cases.
    kof.Init('R', CommonDefinition("KOF"), kofFile);
    if (kof.OK())
        kof.ReadEach(0, [&](std::int32_t) {
            if (!kof.IsActive()) return true;
            std::string fakt, odfa, cif, kcs;
            kof.GetText("Fakt", fakt);
            kof.GetText("OdFa", odfa);
            kof.GetText("CIF", cif);
            kof.GetText("Kcs", kcs);
            // The amount loses its own blanks and is then right-aligned in 14 places, to stand
            // under the "koruny" heading of ShowBatchInvoices.
            lines.push_back(fakt + "  " + odfa + " " + cif + PadLeft(14, StripChar('B', ' ', kcs)));
            return true;
        });
    kof.Done();
    return lines;
}

// Restores just the KOF, reads its lines into memory and shows them in a list without editing
// buttons. The guard stays held while the window is open, and the restored file and the folder are
// removed at the end whether or not the restore succeeded. When the guard is refused the function
// returns earlier and leaves the folder alone.
void ShowBatchInvoices(const std::string& archiveName) {
    BatchGuard guard;
    if (!guard.ok()) {
        ShowErrorBoxRaw(guard.error());
        return;
    }
    ForceFileDir(BatchFolder() + "\\KOF.RDA");
    if (const BatchRestore restore = RestoreBatchFiles(archiveName, {"KOF.RDA"}); !restore.ok) {
        if (!restore.refusal.empty()) ShowErrorBoxRaw(restore.refusal);
    } else {
        auto* list =
            CreateListBoxDialog(MainWindowWidget, "Faktury již přenesené do KOF"_kam.str(),
                                new TSeznamFaktur(BatchInvoiceLines(BatchFolder() + "\\KOF.RDA")),
                                "    faktura    ze dne   CIF        koruny "_kam.str());
        for (QPushButton* b : {list->Oprava, list->Nova, list->Ruseni, list->Nabidka, list->Pokyny})
            if (b) b->hide();
        if (list->Konec) list->Konec->setDefault(true);
        ExecuteDialog(list);
    }
    DeleteFile(BatchFolder() + "\\KOF.RDA");
    RemoveFolder(BatchFolder());
}

void OldBatches() {
    auto* batches = new TSeznamDavek();
    auto* list = CreateListBoxDialog(
        MainWindowWidget, "Seznam starých dávek přenesených do KOF"_kam.str(), batches,
        "  název dávky       vytvořena        velikost             "_kam.str());
    list->setObjectName(QStringLiteral("StareDavky"));
    const std::pair<std::string, int> buttons[] = {
        {"&Přenést"_kam.str(), 400}, {"&Obsah dávky"_kam.str(), 401}, {"&Faktury"_kam.str(), 402}};
    int left = 0;
    for (const auto& [caption, command] : buttons) {
        QPushButton* button = list->AddButton(caption, left, 0);
        button->setProperty("tag", command);
        // The command is copied into the lambda under its own name because C++17 does not let a
        // structured binding be captured directly.
        QObject::connect(button, &QPushButton::clicked, list,
                         [list, command = command] { list->HandleCommand(command); });
        left += 100;
    }
    // Returning false passes other commands on. With no line chosen the command still counts as
    // handled, so nothing runs on an empty path.
    list->OnCommand = [batches](int command, TListBoxDialog& window) {
        if (command < 400 || command > 402) return false;
        const std::string line = batches->Line(window.CurrentIndex());
        if (line.empty()) return true;
        if (command == 400) ResendBatch(ArchivePath(line));
        if (command == 401) ShowBatchContents(ArchivePath(line));
        if (command == 402) ShowBatchInvoices(ArchivePath(line));
        return true;
    };
    ExecuteDialog(list);
}

}  // namespace kavlen
