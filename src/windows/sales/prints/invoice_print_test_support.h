#pragma once
// A station with a document file, an invoice list and the invoice text
// blocks, printing to port LPT1; MakeInvoice gives an invoice of one
// document line (4 x 12.50 at VAT code 5) with a payment form.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/text/text_routines.h"
#include "core/param_sections.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"
#include "sales/cash_desk/eet/eet_print.h"
#include "sales/cash_desk/eet/eet_receipt_store.h"
#include "sales/cash_desk/eet/eet_registration.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/sales_test_support.h"
#include "sales/print_blocks/print_doc_test_support.h"
#include "sales/prints/invoice_print.h"
#include "stock/documents/document_registry.h"
#include "windows/sales/prints/invoice_print_command.h"

namespace kavlen::testing {

// The sale of invoice `number` in the EET receipt store, as an earlier print
// of it left it.
inline void StoreRegisteredSale(std::int32_t number, const std::string& bkp = "b",
                                const std::string& fik = "f") {
    BuildEETStorePath();
    TRecFile store(HostPath(EETSettings.storePath));
    bool added = false;
    ASSERT_EQ(store.AddIfAbsent({number, "2026-03-11T15:36:14+01:00", bkp, fik}, added), 0);
}

// How often `part` occurs in the text (overlapping ones counted).
inline std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class InvoicePrintFixture : public PrintedDocFixture {
protected:
    void SetUp() override {
        PrintedDocFixture::SetUp();
        SetUpInvoiceStation();
        UseMovementTypes({{61, 4}});
        UsePrinter("LPT1");
        // Each template line carries its number at column 90.
        std::vector<std::string> header(27), closing(21);
        for (int i = 0; i < 27; ++i)
            header[static_cast<std::size_t>(i)] =
                std::string(89, ' ') + "#" + IntToStrZero(i + 1, 2);
        closing[16] =
            "Oznaceni dodavky              dan jedn.mn.   mnozstvi   cena/jedn.     celkem";
        WriteTextBlocks({{1, header}, {2, closing}});
        OpenDocumentFile(WorkingPeriod.MonthText);
        CreateInvoiceList(WorkingPeriod.MonthText);
    }
    void TearDown() override {
        EETSettings = EetSettings{};
        Ks3ParConfig = Ks3ParSettings{};
        InvoiceTexts = InvoiceTextSettings{};
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
        PrintedDocFixture::TearDown();
    }
    // An invoice of `lines` document lines (4 x 12.50 at code 5 each) with
    // the payment form and the invoice type.
    // `shape` changes each line (numbered from 1) before it is written.
    std::int32_t MakeInvoice(int paymentForm, int lines = 1, int type = 0,
                             const std::string& firstName = "Sroub M6",
                             const std::function<void(DocumentRecord&, int)>& shape = {}) {
        InvoiceHeaderRecord h{};
        InvoiceList->SetNew(h);
        h.partner = 7;
        EXPECT_TRUE(InvoiceList->ReserveNumber(h.number, 7, WorkingPeriod.MonthText));
        h.links[0] = 57;
        h.ownItems = -1;
        h.vatKindOverride = 255;
        h.vatPeriod = 326;
        h.paymentForm = static_cast<std::uint8_t>(paymentForm);
        h.receivablesAccount = 311000;
        h.revenueAccount = 604000;
        h.type = static_cast<std::int16_t>(type);
        EXPECT_TRUE(DocumentFile->RegisterDocument(57, 1001, 7));
        std::int32_t previous = -1;
        for (int n = 1; n <= lines; ++n) {
            DocumentRecord line = Movement(57, n, 61, 1001);
            line.invoiceNumber = h.number;
            line.firm = 7;
            line.name = n == 1 ? firstName : "Matice " + std::to_string(n);
            line.unit = 1;
            line.vatRateCode = 5;
            line.quantity = 4;
            line.salePrice = 12.5;
            line.accountDal2 = 999000;  // a stale account: the print assigns them anew
            if (shape) shape(line, n);
            std::int32_t recno = -1;
            DocumentFile->WriteMovementRecord(line, recno, previous, kOpNew, true);
            previous = recno;
        }
        DocumentFile->ReleaseDocument(57);
        TInvoiceDoc doc;
        InvoiceList->Store(h, true);
        InvoiceList->UnlockInvoice(h.number);
        doc.Open(h.number);
        doc.OpenPrintItems();
        doc.Recalculate();
        doc.SaveHeader();
        doc.Done();
        return h.number;
    }
    // The invoice printed by the print command afresh on the port: its bytes.
    std::string PrintOnPort(std::int32_t number) {
        std::remove(PortFile().c_str());
        TInvoiceDoc invoice;
        invoice.Open(number);
        PrintInvoiceDocument(invoice, false);
        invoice.Done();
        return PortBytes();
    }
    InvoiceHeaderRecord Stored(std::int32_t number) {
        InvoiceHeaderRecord h{};
        h.number = number;
        InvoiceList->ReadByNumber(h);
        return h;
    }
};

}  // namespace kavlen::testing
