/*
 * Carries the month's stock documents over to accounting, from the choice of medium to the closing
 * messages. TransferStockToAccounting runs the dialog and passes the chosen index to
 * RunStockTransfer, which opens the month's documents exclusively, has TStockLinkWriter write and
 * commit the link file, and hands that file to DeliverLinkFile. Unless the mode is 1, the KOF
 * hand-over and the archive follow. The steps share global state: DocumentFile, DocumentsChanged,
 * WorkingPeriod and SatelliteMode. Up to the delivery a failed stage ends the run; a failed KOF
 * hand-over only changes the messages.
 */
#include "windows/accounting/stock/stock_transfer.h"

#include "accounting/handover/invoice_batches.h"
#include "accounting/stock/stock_link_file.h"
#include "base/files/file_helpers.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/data_file_names.h"
#include "core/program/program_options.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "core/transfer_targets.h"
#include "platform/file_search.h"
#include "platform/file_system.h"
#include "sales/invoices/invoice_list.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/month_document_file.h"
#include "transfer/station_transfer.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"
#include "windows/accounting/handover/kof_handover_run.h"
#include "windows/period/archive/archive_job.h"
#include "windows/period/archive/period_archives.h"

namespace kavlen {

TDialogSpoj::TDialogSpoj(QWidget* owner, int mode)
    : TDialogSet(owner, sizeof(StockTransferRecord)), Mode(mode) {
    setObjectName(QStringLiteral("DialogSpoj"));
    setWindowTitle(ScreenToQString(FileToScreen("Převod dat do Sadvik"_kam.str())));
    SetHelpContext(522);
    std::string media;
    std::uint16_t mask = 0;
    // The item list and the enable mask come from the same call, so each must reach ZapsatNa
    // unchanged to stay matched to the other.
    ChooseTransferMedium(media, 255, mask);
    ZapsatNa = new TRadioButtons(this);
    ZapsatNa->setObjectName(QStringLiteral("ZapsatNa"));
    ZapsatNa->setTitle(ScreenToQString("Zapsat na"_win));
    ZapsatNa->SetItemList(FileToScreen(media));
    ZapsatNa->SetEnableMask(mask);
    ZapsatNa->move(12, 12);
    // The 12 repeats the group's top offset from move(12, 12) and 56 is the space below it: a
    // group 80 high makes the dialog 148 high.
    resize(std::max(width(), 290), 12 + ZapsatNa->height() + 56);
    EnsureBuilt();
}

namespace {

// The accounting directory without its trailing backslash.
std::string AccountingSourceDir() {
    // Works on a copy, so the global keeps its backslash for code that appends file names
    // directly.
    std::string dir = AccountingDataDirectory;
    while (!dir.empty() && dir.back() == '\\') dir.pop_back();
    return dir;
}

// Delivers the finished link file to the target: kind 1 a diskette archive,
// 2 to 4 a ZIP in the transfer folder that replaces every earlier one.
// Deletes the packed link files of other months from the folder.
void DeleteOlderPackedLinkFiles(const std::string& folder) {
    // The current month's archive is kept by name. Both sides are put in upper case, so a
    // difference in case alone cannot get it deleted.
    const std::string own = UpperStr(LinkArchiveName() + ".ZIP");
    SearchRec rec;
    for (int rc = FindFirst(folder + "\\SPKV????.ZIP", kFaAnyFile & ~kFaDirectory, rec); rc == 0;
         rc = FindNext(rec))
        if ((rec.attr & kFaDirectory) == 0 && UpperStr(rec.name) != own)
            DeleteFile(folder + "\\" + rec.name);
    FindClose(rec);
}

// A false result makes RunStockTransfer stop before the KOF hand-over.
bool DeliverLinkFile(int kind, const std::string& path) {
    if (kind == kTargetDiskette) {
        return RunArchiveJob(0, LinkFileName(), path + "\\" + LinkFileBaseName(),
                             AccountingSourceDir(), {}, {});
    }
    // The range test relies on the folder kinds having consecutive values, here 2 to 4.
    if (kind >= kTargetFolder && kind <= kTargetOtherDrive) {
        // Older packed link files go; this month's is replaced whole by the
        // ZIP layer, so a run stopped on the way leaves it as it was.
        DeleteOlderPackedLinkFiles(path);
        // The link file goes in as the one entry named, never as a pattern.
        return RunArchiverCommand("PkZip.Exe", {}, path + "\\" + LinkArchiveName(), LinkFileName(),
                                  AccountingSourceDir());
    }
    // For the remaining kinds the link file stays where it was written, and that counts as
    // delivered.
    return true;
}

// Movement lines without accounts went nowhere: how many, and what mends them.
std::string UnpostedLinesText(int count) {
    return "Převod do účetnictví ukončen s chybami.\r"_win.str() +
           "Řádky dokladů bez účtů nebyly převedeny: "_win.str() + std::to_string(count) +
           "\rÚčty jim doplní \"Uzávěrka\" > \"Předkontace\"; pak převod zopakujte."_win.str();
}

}  // namespace

void RunStockTransfer(int medium, int lastItem, int mode) {
    int kind = kTargetFailed;
    std::string path;
    // The kind starts as kTargetFailed, so a target that was never set ends the run before any
    // file is closed or opened.
    PrepareTransferTarget(medium, lastItem, kind, path);
    if (kind == kTargetFailed) return;
    ShowStatusHint("Začátek zpracování"_kam);
    CloseMonthDocumentFile();
    // Copied now because the flag is cleared near the end, before the archive decision needs it.
    const bool changed = DocumentsChanged;
    ShowStatusHint("Otevření datového souboru"_kam);
    if (!OpenMonthDocumentsExclusive(WorkingPeriod.MonthText)) {
        ClearStatusHint();
        return;
    }
    // These two outlive the block below. The writer ends with the block, so it is gone before
    // DeliverLinkFile packs the file it wrote.
    bool linked = false;
    int unposted = 0;
    {
        TStockLinkWriter link;
        if (link.Create() && link.LinkFileOk()) {
            ShowStatusHint("Vytváření spojovacího souboru"_kam);
            OpenProgressWindow("Průběh zpracování"_kam, 0, 1);
            // The window opens with a maximum of 1; the callback sets the maximum again at each
            // step, as the passes below share one window but bring their own counts.
            auto progress = [](int position, int count) {
                SetProgressWindowMax(count);
                SetProgressWindowPos(position);
            };
            if (DocumentFile) link.TransferDocuments(*DocumentFile, progress);
            if (GlobalSettings.postSatelliteDocuments) link.TransferOtherLetters(progress);
            if (RecipesToAccounting()) {
                link.TransferRecipeCards();
                link.TransferJobInvoices();
            }
            CloseProgressWindow();
            // Read after the last transfer pass, so that it covers all of them.
            unposted = link.UnpostedLines();
            linked = link.Commit();
        }
    }
    ClearStatusHint();
    // The order of the tests matters: only a committed file is delivered, and mode 1 still
    // delivers before it stops. DocumentsChanged is left as it was on this way out.
    if (!linked || !DeliverLinkFile(kind, path) || mode == 1) {
        CloseMonthDocumentFile();
        return;
    }
    bool written = false;
    const bool handedOver = RunKofHandOver(path, kind, "Vytváření KOF, zúčtování tržeb"_kam.str(),
                                           true, false, 0, WorkingPeriod.MonthText, written);
    // The run goes on after this error, so two boxes can appear in turn. With a good hand-over and
    // 2 unposted lines only the second box is shown; the success message needs a good hand-over
    // and a count of 0.
    if (!handedOver) ShowErrorBoxRaw("Při zápisu do KOF se objevily chyby."_win.str());
    if (unposted > 0)
        ShowErrorBoxRaw(UnpostedLinesText(unposted));
    else if (handedOver)
        MessageBoxCz("Převod do účetnictví ukončen bez chyb."_win.str(), kConfirmationBox,
                     kButtonOk, 0);
    CloseMonthDocumentFile();
    FreeCurrentInvoiceList();
    DocumentsChanged = false;
    // Either reason is enough: documents changed before the run, or a hand-over that reported
    // writing something.
    if (changed || written) ArchiveMonthDataSet(0, WorkingPeriod.Month, WorkingPeriod.Year2);
}

void TransferStockToAccounting(int mode) {
    if (ProgramOptionOn(kOptNoAccountingTransfer)) return;
    // Site 515 transfers as a satellite while the dialog is open.
    struct SatelliteScope {
        // Saved before the mode can be changed below and put back on every way out. The scope also
        // covers RunStockTransfer, so the whole run sees the satellite mode, not just the dialog.
        bool saved = SatelliteMode;
        ~SatelliteScope() { SatelliteMode = saved; }
    } satellite;
    if (StockTransferAsSatellite()) SatelliteMode = true;
    StockTransferRecord record{};
    auto* dialog = new TDialogSpoj(MainWindowWidget, mode);
    // Read before ExecuteDialog, so the dialog object is not needed once it has run. Four items
    // give 3.
    const int lastItem = dialog->ZapsatNa->Count() - 1;
    if (ExecuteDialog(dialog, record) == kModalOk) RunStockTransfer(record.medium, lastItem, mode);
}

}  // namespace kavlen
