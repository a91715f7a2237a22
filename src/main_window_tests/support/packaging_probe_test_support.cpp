// The stock files the packaging tests of the shell post into.

#include "main_window_tests/support/packaging_probe_test_support.h"

#include <gtest/gtest.h>

#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "partners/nazvy11_fixture.h"
#include "partners/partner_test_support.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/document_test_support.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"
#include "testing/temp_dir.h"

namespace kavlen::testing {

// Leaves the files open in the globals DocumentFile and CardFile, which PostPackagingDocument and
// CancelPostedLine work on, so this call comes first and ClosePackagingStock last. A failed
// ASSERT_TRUE returns from this function only; the calling test goes on.
void OpenPackagingStock(const std::vector<std::string>& items) {
    CreateDocumentFile();
    OpenDocumentFile(WorkingPeriod.MonthText);
    CreateStockCardFile("01/001", WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    ASSERT_TRUE(OpenCardFile("01/001"));
    for (const std::string& item : items) {
        CardFile->ReadCard(TextToItemKey(item, ItemKeyType()));
        CardFile->Card.name.Assign("Polozka " + item, true);
        CardFile->Card.unit = 1;
        CardFile->Card.flags = 1;
        CardFile->LockWhole();
        // Found is what ReadCard set for this key, so the read has to precede the store.
        CardFile->Store(&CardFile->Card, CardFile->Found);
        CardFile->UnlockWhole();
    }
}

std::int32_t PostPackagingDocument(std::int32_t number, int type, int partner,
                                   const std::string& item, double quantity, int day) {
    // Ordinal 1 is the header and ordinal 2 the line below; 1001 is warehouse 01/001 written as a
    // number.
    DocumentRecord header = Movement(number, 1, type, 1001);
    header.firm = static_cast<std::int16_t>(partner);
    header.cardLink = header.documentLink = -1;
    std::int32_t headerRecno = -1;
    EXPECT_TRUE(DocumentFile->RegisterDocument(number, 1001, static_cast<std::int16_t>(partner)));
    DocumentFile->WriteMovementRecord(header, headerRecno, -1, kOpNew, true);
    DocumentRecord r = Movement(number, 2, type, 1001);
    r.firm = static_cast<std::int16_t>(partner);
    r.item.Assign(TextToItemKey(item, ItemKeyType()), true);
    r.name = "Bedna";
    r.quantity = quantity;
    // Ten per piece, to agree with the unit price: a quantity of 3 gives an amount of 30.
    r.amount = quantity * 10;
    r.unitPrice = 10.0L;
    r.unit = 1;
    // Day times 100 plus month: day 5 in March gives 503.
    r.dayMonth = static_cast<std::int16_t>(day * 100 + WorkingPeriod.Month);
    r.cardLink = r.documentLink = -1;
    std::int32_t recno = -1;
    EXPECT_TRUE(PostMovement(*CardFile, r, recno, headerRecno, kOpNew));
    // Pairs with RegisterDocument above, once both header and line are written.
    DocumentFile->ReleaseDocument(number);
    return recno;
}

bool CancelPostedLine(std::int32_t recno) {
    // The line is read back by its record number, so the cancellation carries the same item,
    // quantity and amount as the posting did.
    DocumentRecord line{};
    DocumentFile->ReadRecordInto(recno, line);
    return PostMovement(*CardFile, line, recno, -1, kOpCancel);
}

void WritePartnerRegister(const std::string& driveFolder, int number) {
    std::filesystem::create_directories(driveFolder + "/VJ");
    WriteFileBytes(driveFolder + "/VJ/NAZVY11.RDF", partner_test::Nazvy11Definition(false));
    // The length is in 16-bit words, so 50 words would make 100 bytes; all are zero except the
    // first two.
    std::string end(static_cast<std::size_t>(partner_test::Nazvy11Words(false)) * 2, '\0');
    end[0] = end[1] = '\xff';
    WriteFileBytes(driveFolder + "/VJ/NAZVY11.RDA", end);
    // Both folders must point at the new files before AppendPartner runs, and they stay set after
    // the return.
    ProductFolder = VjDataDirectory = "F:\\VJ\\";
    partner_test::AppendPartner(number, "Odberatel");
}

void ClosePackagingStock() {
    CloseCardFile();
    CloseMonthDocumentFile();
}

}  // namespace kavlen::testing
