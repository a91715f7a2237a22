#pragma once
// The firm of the tests that reach invoices through the main window: set up
// as the main-window tests set it up; the month's invoice list and document
// file that a test opened are freed after it.

#include "main_window_tests/support/invoice_agenda_test_fixture.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_registry.h"

namespace kavlen::testing {

class InvoiceWindowTest : public MainWindowFirmTest {
public:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
    }
    void TearDown() override {
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
};

}  // namespace kavlen::testing
