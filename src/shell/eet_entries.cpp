/*
 * Connects the program's entries with the cash desk: sale registration, the settings editors,
 * station switching, the customer display and the receipt viewer. Each entry is a small lambda or
 * a routine that runs only when called, so settings and globals are read at that moment and not at
 * installation. Most of the work is forwarded; the cashier list, the station switch and the
 * display add conditions or an order of their own.
 */
#include "shell/eet_entries.h"

#include <QApplication>

#include "core/program_ini.h"
#include "base/text/code_page_literal.h"
#include "shell/agenda_entries.h"
#include "sales/cash_desk/cash_desk_parameters.h"
#include "sales/cash_desk/cashier_list.h"
#include "ui/screen/main_window_hooks.h"
#include "sales/cash_desk/customer_display.h"
#include "sales/print_blocks/eet_print.h"
#include "sales/cash_desk/station_choice.h"
#include "sales/invoices/invoice_list.h"
#include "sales/cash_desk/sales_slip.h"
#include "sales/cash_desk/receipt_settings.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/working_period.h"
#include "shell/period_dialogs.h"
#include "sales/cash_desk/eet/eet_receipt_viewer.h"
#include "sales/cash_desk/eet/eet_registration.h"
#include "sales/cash_desk/eet/eet_transport.h"
#include "sales/invoice_agenda/invoice_agenda_hooks.h"
#include "stock/document_windows/cash_sale_hooks.h"

namespace kavlen {

void InstallEetEntries() {
    ReadEetSettings = [] { LoadEETSettings(); };
    EetSaleRegistered = [](const InvoiceHeaderRecord& header, int offset) { return IsRegisteredEET(header, offset); };
    // The registration fills codes, using the premises and the verify switch as EETSettings holds
    // them at the time of the sale. The four parts are then packed into the form the print takes.
    RegisterEetSale = [](const InvoiceHeaderRecord& header, int offset, std::string_view vatId) {
        EetCodes codes;
        RegisterSaleEET(header, offset, std::string(vatId), EETSettings.premisesId, EETSettings.verify, codes);
        return MakeEetPrintCodes(codes.pkp, codes.bkp, codes.fik, codes.modeLine);
    };
    EditCashDeskParameters = [] { CashDeskParametersCommand(); };
    EditReceiptEntrySettings = [] { ReceiptContentCommand(); };
    EditReceiptHeader = [] { ReceiptHeaderCommand(); };
    EditReceiptFooter = [] { ReceiptFooterCommand(); };
    EditStockStatusLayout = [] { BalanceReportLayoutCommand(); };
    EditInventoryLayout = [] { InventoryReportLayoutCommand(); };
    EditCashierList = [] {
        // With cashier passwords in use the list is kept behind the access code.
        if ((GlobalSettings.cashierLoginBits & 2) != 0 && !AskAccessCode("Přístupový kód"_kam)) return;
        EditCashierListAgenda(MainWindowWidget);
    };
    ChooseStationNumber = [](int& station) { return ChooseStation(station); };
    // The order matters. The letter changes first, so the closing routines already run under the
    // new one. The document file, the invoice list and the card file are closed before the
    // warehouse is selected, so that none of them stays open across the change. The caption is
    // renewed last, when the new state is in place.
    SwitchToStation = [](int station) {
        UserLetter = NumberToCodeChar(station);
        RunEntry(CloseDocumentFile);
        FreeCurrentInvoiceList();
        RunEntry(CloseCardFile);
        SelectStationWarehouse(station);
        UpdateMainCaptionIfSet();
    };
    // The ini file name is asked for on each call, not fixed at installation.
    ReadCustomerDisplaySettings = [] { LoadDisplaySettings(ProgramIniFileName()); };
    OpenSalesSlip = RunSalesSlipWindow;
    ShowSaleOnDisplay = [](double total) {
        // With no display program set the amount is dropped silently, so callers need not test for
        // a display.
        if (!CustomerDisplay.program.empty()) DisplayAmount(total);
    };
    OpenEetReceiptStore = [] { BuildEETStorePath(); };
    ShowEetReceipts = [] { ShowEetReceiptViewer(); };
    // While a registration waits for the service the windows stay alive.
    EetTransportTick = [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
}

}  // namespace kavlen
