/*
 * Runs a routine once per station letter by switching the global UserLetter, optionally with that
 * station's invoice list for a month open.
 */
#include "sales/invoices/station_walk.h"

#include <string>

#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "sales/invoices/invoice_list.h"
#include "stock/documents/document_registry.h"

namespace kavlen {

void ForEachStationLetter(const std::function<void()>& routine) {
    // The destructor puts the caller's letter back even when the routine throws.
    struct Restore {
        std::string letter = UserLetter;
        ~Restore() { UserLetter = letter; }
    } restore;
    for (char letter : kStationLetters) {
        UserLetter = std::string(1, letter);
        routine();
    }
}

void ForEachStationInvoiceMonth(const std::string& month,
                                const std::function<void(TSeznamFAK& list)>& routine) {
    ForEachStationLetter([&] {
        // Skips just this station; the walk continues with the next letter.
        if (!FileOrFolderExists(InvoiceFileName(month)) ||
            !FileOrFolderExists(DocumentFileName(month, WorkingPeriod.YearText2, UserLetter)))
            return;
        // The list lives only during the routine, so its reference must not be kept. A month
        // document file open beforehand is not reopened.
        CloseMonthDocumentFile();
        DocumentFile = std::make_unique<TDocumentFile>();
        DocumentFile->Init(month, 1);
        CreateInvoiceList(month);
        routine(*InvoiceList);
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
    });
}

}  // namespace kavlen
