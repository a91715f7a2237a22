// The document-item export.

#include "reports/exports/document_dbf_export.h"

#include <vector>

#include "base/messages/status_hints.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/document_record.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "reports/exports/dbf_export.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"

namespace kavlen {

namespace {

// Copies the records of the open document file into a DBF table whose columns are fixed here.
// WriteDocumentItemsTable walks the documents in order, skips cancelled records and lets WriteRow
// fill the table's current record, which it then appends itself. WriteRow addresses the columns by
// name, so a column renamed here must be renamed there too. A failed append stops the whole walk,
// and the table is committed only when no append failed.
const std::vector<DbfColumn> kItemColumns = {
    {"Poradi", 'N', 3, 0},   {"Doklad", 'N', 8, 0},  {"DruhPo", 'N', 2, 0},  {"DodLi", 'N', 10, 0},
    {"CisFak", 'N', 10, 0},  {"CIF", 'N', 4, 0},     {"Datum", 'D', 8, 0},   {"FakCe", 'N', 12, 2},
    {"Objedn", 'N', 8, 0},   {"KodPol", 'C', 15, 0}, {"Nazev", 'C', 30, 0},  {"MJ", 'C', 10, 0},
    {"SazbaDPH", 'N', 2, 0}, {"Regal", 'N', 5, 0},   {"CenaJe", 'N', 10, 2}, {"CenaPr", 'N', 10, 2},
    {"Mnoz", 'N', 10, 2},    {"Sleva", 'N', 5, 2},   {"MD", 'N', 6, 0},      {"DAL", 'N', 6, 0},
};

void WriteRow(ExportTable& table, const DocumentRecord& r, int coding) {
    // Clears what the previous row left in the buffer; Datum in particular is set only when there
    // is a date and would otherwise repeat the last one.
    table->BlankRecord();
    table.SetNumber("Poradi", r.ordinal, 0);
    table.SetNumber("Doklad", r.number, 0);
    table.SetNumber("DruhPo", r.movementType, 0);
    table.SetNumber("DodLi", r.headerValue, 0);
    table.SetNumber("CisFak", r.invoiceNumber, 0);
    table.SetNumber("CIF", r.firm, 0);
    const DateNum day = DayMonthToDate(r.dayMonth);
    if (day != 0) table->SetField("Datum", DateNumToText(day, kDateLong));
    table.SetNumber("FakCe", r.invoicedPrice, 2);
    table.SetNumber("Objedn", r.inventoryNumber, 0);
    table->SetField("KodPol", ExportText(ItemKeyText(r.item.View()), coding));
    table->SetField("Nazev", ExportText(r.name.View(), coding));
    // Stripped first and then padded on the left to the column's 10 characters, so the unit stands
    // right-aligned.
    table->SetField(
        "MJ", ExportText(PadLeft(10, StripChar('B', ' ', UnitOfMeasureName(r.unit))), coding));
    // The record holds a rate code; the column gets the percentage that code means in the current
    // period.
    table.SetNumber("SazbaDPH", VatRateForPeriod(r.vatRateCode, CurrentPeriodCode()), 0);
    table.SetNumber("Regal", r.weight, 0);
    table.SetNumber("CenaJe", r.unitPrice, 2);
    table.SetNumber("CenaPr", r.salePrice, 2);
    table.SetNumber("Mnoz", r.quantity, 2);
    // The discount is held in hundredths: 1250 is written as 12.50.
    table.SetNumber("Sleva", r.discount / 100.0L, 2);
    table.SetNumber("MD", r.accountMd1, 0);
    table.SetNumber("DAL", r.accountDal1, 0);
}

}  // namespace

// The month is padded to two digits, so March proposes DATA03.DBF.
std::string DocumentItemsProposedName() {
    return WorkingPeriod.YearDataDir + "DATA" + IntToStrZero(WorkingPeriod.Month, 2) + ".DBF";
}

void WriteDocumentItemsTable(const std::string& name, int coding) {
    if (!DocumentFile) return;
    TDocumentFile& file = *DocumentFile;
    ExportTable table;
    // Leaving here is possible without cleanup because the progress window is not open yet.
    if (!table.Open(kItemColumns, name)) return;
    const int documents = file.DocumentCount();
    OpenProgressWindow("Generování "_kam.str() + ScreenToFile(name), 0, documents);
    const std::int32_t records = file.RecordCount();
    // Carries a failed append out of the callback: the callback's result ends the inner walk, the
    // loop condition the outer one.
    bool whole = true;
    for (int p = 1; p <= documents && whole; ++p) {
        SetProgressWindowPos(p);
        file.GoToDocument(p);
        if (file.HeaderRecordNo < 0) continue;
        file.ForEachRecordOfDocument(file.HeaderRecordNo, [&](std::int32_t recno,
                                                              const DocumentRecord& r) {
            // Returning true only moves on to the next record; false would end the document.
            if ((r.flags & kDocCancelled) != 0) return true;
            WriteRow(table, r, coding);
            whole = table->AppendRecord();
            // A transfer line, the document's first one included: the
            // other side is the record after it.
            if (whole && r.movementType == kMovementCentreTransferIssue && recno + 1 < records) {
                // The bound in the condition keeps this read inside the file: with 40 records, a
                // transfer line at record 39 has no record after it.
                DocumentRecord other{};
                file.ReadRecordInto(recno + 1, other);
                WriteRow(table, other, coding);
                whole = table->AppendRecord();
            }
            return whole;
        });
    }
    CloseProgressWindow();
    // With no documents the loop never runs and whole stays true, so an empty table is still
    // committed.
    if (whole) table.Commit();
}

}  // namespace kavlen
