#pragma once
// A firm's data directory for the invoice tests: the stations of the
// stock-document tests (March 2026, station "A"), with the month's document
// and invoice files present.

#include <gtest/gtest.h>

#include <string>

#include "codelists/own_lists/cashiers.h"
#include "core/program/data_file_names.h"
#include "core/program_ini.h"
#include "platform/host_path.h"
#include "sales/invoices/invoice_list.h"
#include "stock/documents/document_test_support.h"

namespace kavlen::testing {

// A packed record field as a value, for the expectations.
template <class T>
T V(T value) {
    return value;
}

inline void SetUpInvoiceStation() {
    SetUpStation();
    EnsureInvoiceMonthFile("03", WorkingPeriod.YearText2);
    InvoiceListCalls.showDuplicateInvoices = nullptr;
}

inline std::string IndexFileHost() {
    return HostPath(InvoiceIndexFileName());
}
inline std::string MonthFileHost(const std::string& month = "03") {
    return HostPath(InvoiceFileName(month));
}

// A new invoice of the current list: its number reserved, then stored.
inline std::int32_t NewInvoice(std::int16_t customer = 7, std::int32_t number = 0) {
    InvoiceHeaderRecord h{};
    InvoiceList->SetNew(h);
    if (number > 0) h.number = number;
    h.partner = customer;
    while (!InvoiceList->ReserveNumber(h.number, customer, InvoiceList->Month))
        h.number = InvoiceList->NextNumber();
    InvoiceList->Store(h, true);
    InvoiceList->UnlockInvoice(h.number);
    return h.number;
}

class InvoiceTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        SetUpInvoiceStation();
    }
    void TearDown() override {
        FreeCurrentInvoiceList();
        DocumentTest::TearDown();
    }
};

// Cashier mode with the cashiers 1 "Anna" and 2 "Petr", Anna logged in;
// everything as it was afterwards.
struct CashierMode {
    CashierMode() {
        CreateCashierList();
        for (auto [name, number] : {std::pair{"Anna", 1}, std::pair{"Petr", 2}}) {
            Pokladnici->CurrentRecord.name.Assign(name);
            Pokladnici->CurrentRecord.number = static_cast<std::uint16_t>(number);
            Pokladnici->AddCurrent(Pokladnici->Count());
        }
        Pokladnici->CurrentIndex = 1;
        GlobalSettings.cashierLoginBits = 4;
    }
    ~CashierMode() {
        GlobalSettings.cashierLoginBits = savedBits;
        FreeCashierList();
    }
    int savedBits = GlobalSettings.cashierLoginBits;
};

}  // namespace kavlen::testing
