#pragma once
// An issued invoice of the working month for the invoice-agenda tests that
// run through the main window: document 57 with one line of 4 x 12.50 at VAT
// code 5, its total from its items, and the stock cards of warehouse 01/001
// that the agenda opens; the partner register with one customer.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/storage/rda_file.h"
#include "core/program/data_file_names.h"
#include "core/program/document_record.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "partners/nazvy11_fixture.h"
#include "partners/partner_calls.h"
#include "platform/host_path.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_list.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "testing/temp_dir.h"

namespace kavlen {

void CreateStockCardFile(std::string_view warehouse, std::string_view month, std::string_view year);

// The partner layer's (its header clashes with the main window's entries).
std::string PartnerDefinitionName();

namespace testing {

// The partner register F:\VJ\NAZVY11 with one partner, its fields given as
// the raw texts of the table ("CIF", "ZNAZ", ...), opened as the program
// opens it; close it with partner_calls::CloseRegister().
inline void WriteOnePartner(const std::vector<std::pair<std::string, std::string>>& fields,
                            const std::string& folder) {
    VjDataDirectory = ProductFolder = "F:\\VJ\\";
    std::filesystem::create_directories(folder);
    WriteFileBytes(HostPath(PartnerDefinitionName() + ".RDF"),
                   partner_test::Nazvy11Definition(false));
    std::string end(static_cast<std::size_t>(partner_test::Nazvy11Words(false)) * 2, '\0');
    end[0] = end[1] = '\xff';
    WriteFileBytes(folder + "/NAZVY11.RDA", end);
    TRdaFile t;
    t.Init('U', PartnerDefinitionName(), VjDataDirectory + "NAZVY11.RDA");
    t.ClearRecord();
    for (const RdaFieldDef& f : t.Layout().fields)
        if (f.type == 2) t.SetText(f.identifier, "");
    t.SetText("VM", "0");
    for (const auto& [id, value] : fields) t.SetText(id, value);
    std::int32_t n = 0;
    t.Append(n);
    t.Done();
    partner_calls::OpenRegister();
}

// The stored invoice's total from its items, as the agenda keeps it, read
// through the month's document file as it now stands (left closed).
inline void RecalculateAgendaInvoice(std::int32_t number) {
    CloseMonthDocumentFile();
    OpenDocumentFile(WorkingPeriod.MonthText);
    TInvoiceDoc doc;
    doc.Open(number);
    doc.OpenPrintItems();
    doc.Recalculate();
    doc.SaveHeader();
    doc.Done();
    CloseMonthDocumentFile();
}

// A line of the invoice's document 57: item (none when empty), name,
// quantity and sale price at the basic rate.
struct AgendaInvoiceLine {
    std::string item, name;
    double quantity = 0, price = 0;
};

// The invoice's number; the invoice list and document file are left closed.
inline std::int32_t MakeAgendaInvoice(std::int16_t customer = 7,
                                      std::string_view deliveryNote = "DL-57",
                                      const std::vector<AgendaInvoiceLine>& lines = {
                                          {"", "Sroub M6", 4, 12.5}}) {
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateDocumentFile();
    CreateStockCardFile("01/001", WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    CreateInvoiceList(WorkingPeriod.MonthText);
    InvoiceHeaderRecord h{};
    InvoiceList->SetNew(h);
    h.partner = customer;
    EXPECT_TRUE(InvoiceList->ReserveNumber(h.number, customer, WorkingPeriod.MonthText));
    h.links[0] = 57;
    h.ownItems = -1;
    h.vatKindOverride = 255;
    h.deliveryNote = std::string(deliveryNote);
    h.receivablesAccount = 311000;
    h.revenueAccount = 604000;
    {
        TDocumentFile f;
        f.Init(WorkingPeriod.MonthText, 0);
        EXPECT_TRUE(f.RegisterDocument(57, 1001, customer));
        std::int32_t previous = -1;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            DocumentRecord line{};
            TDocumentFile::InitRecord(line);
            line.flags = kDocMovement;
            line.ordinal = static_cast<std::uint8_t>(i + 1);
            line.number = 57;
            line.warehouse = 1001;
            line.movementType = 61;
            line.invoiceNumber = h.number;
            line.firm = customer;
            line.dayMonth = 503;
            if (!lines[i].item.empty()) line.item = TextToItemKey(lines[i].item, ItemKeyType());
            line.name = lines[i].name;
            line.unit = 1;
            line.vatRateCode = 5;
            line.quantity = lines[i].quantity;
            line.salePrice = lines[i].price;
            std::int32_t recno = -1;
            f.WriteMovementRecord(line, recno, previous, kOpNew, true);
            previous = recno;
        }
        f.ReleaseDocument(57);
        f.Done();
    }
    InvoiceList->Store(h, true);
    InvoiceList->UnlockInvoice(h.number);
    RecalculateAgendaInvoice(h.number);
    FreeCurrentInvoiceList();
    return h.number;
}

}  // namespace testing
}  // namespace kavlen
