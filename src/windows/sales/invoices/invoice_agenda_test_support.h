#pragma once
// A month with documents of an invoicing movement type (5, characteristic
// 4) and a receipt type (1, characteristic 2), and invoices over them, for
// the tests of the invoice agenda's commands.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/files/program_values.h"
#include "base/messages/message_box_script.h"
#include "core/param_sections.h"
#include "core/program/trace_protocol.h"
#include "core/program_ini.h"
#include "platform/host_path.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/sales_test_support.h"
#include "stock/documents/document_registry.h"
#include "windows/sales/invoices/invoice_documents.h"

namespace kavlen::testing {

// Document `number` of `type` with one line per price (quantity 1, VAT
// code 0); `cancelled` marks the last line cancelled. Returns the records.
inline std::vector<std::int32_t> MakeSaleDocument(std::int32_t number, std::vector<double> prices,
                                                  int type = 5, bool cancelled = false) {
    std::vector<std::int32_t> records;
    DocumentFile->RegisterDocument(number, 1001, 12);
    std::int32_t previous = -1;
    int ordinal = 1;
    for (double price : prices) {
        DocumentRecord r = Movement(number, ordinal++, type);
        r.dayMonth = 1503;
        r.quantity = 1;
        r.salePrice = price;
        r.unitPrice = price;
        r.vatRateCode = 0;
        if (cancelled && ordinal == static_cast<int>(prices.size()) + 1)
            r.flags = static_cast<std::int16_t>(r.flags | kDocCancelled);
        std::int32_t recno = -1;
        DocumentFile->WriteMovementRecord(r, recno, previous, kOpNew, true);
        records.push_back(recno);
        previous = recno;
    }
    DocumentFile->ReleaseDocument(number);
    return records;
}

inline DocumentRecord StoredLine(std::int32_t recno) {
    DocumentRecord r{};
    DocumentFile->ReadRecordInto(recno, r);
    return r;
}

inline std::string DocumentFileBytes() {
    std::ifstream in(DocumentHost(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class InvoiceAgendaFixture : public InvoiceTest {
protected:
    void SetUp() override {
        InvoiceTest::SetUp();
        UseMovementTypes({{5, 4}, {1, 2}});
        OpenDocumentFile("03");
        ASSERT_TRUE(DocumentFile && DocumentFile->OK());
        CreateInvoiceList("03");
        doc101 = MakeSaleDocument(101, {10, 20}, 5, true);
        doc102 = MakeSaleDocument(102, {30});
        doc103 = MakeSaleDocument(103, {40});
        receipt = MakeSaleDocument(104, {5}, 1);
        invoice = NewInvoice(7);
    }
    void TearDown() override {
        CloseInvoiceItems();
        InvoiceTest::TearDown();
    }
    // The invoice opened with its documents (as the agenda opens it).
    void Attach(TInvoiceDoc& doc, const NumberList& list);
    std::vector<std::int32_t> doc101, doc102, doc103, receipt;
    std::int32_t invoice = 0;
};

// The invoice agenda's trace file (Protokol51.CHB) kept in the test's data
// directory while this lives.
class InvoiceTraceFile {
public:
    InvoiceTraceFile() : saved_(ProgramDirectory) { ProgramDirectory = DataDirectory; }
    ~InvoiceTraceFile() { ProgramDirectory = saved_; }
    InvoiceTraceFile(const InvoiceTraceFile&) = delete;
    InvoiceTraceFile& operator=(const InvoiceTraceFile&) = delete;
    // Its lines, each ended by CR LF.
    std::vector<std::string> Lines() const {
        std::ifstream in(HostPath(Protocol51FileName()), std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        std::vector<std::string> lines;
        for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos;
             at = end + 2)
            lines.push_back(text.substr(at, end - at));
        return lines;
    }

private:
    std::string saved_;
};

inline NumberList Numbers(std::initializer_list<std::int32_t> numbers) {
    NumberList list{};
    std::size_t i = 0;
    for (std::int32_t n : numbers) list[i++] = n;
    return list;
}

inline void InvoiceAgendaFixture::Attach(TInvoiceDoc& doc, const NumberList& list) {
    doc.Open(invoice);
    ApplyInvoiceDocuments(doc, doc.Documents(), list, false);
}

}  // namespace kavlen::testing
