#pragma once
// The invoice on pre-printed stationery (form mode, bit 0x0400 of the
// invoice print flag word): each header field and item column goes to the
// row and column that KAVLEN.INI of the program directory gives in its
// sections Faktura_zahlavi ("KEY=row,column", TEXT=row,column,text,
// ODSAZENI=indentation) and Faktura_polozka ("KEY=column,width", PRVNI and
// POSLEDNI, the first and last rows of the items on a page).
//
//     LoadFormLayout();            // after the invoice printer is opened
//     if (FormLayoutOk()) ...      // else nothing is printed
//     FreeFormLayout();

#include <cstdint>
#include <string>
#include <vector>

#include "core/program/document_record.h"
#include "core/program/invoice_header_record.h"
#include "partners/partner_record.h"

namespace kavlen {

class TPrintedDoc;

struct FormField {
    std::string key;
    int row = 0;
    int column = 0;
    int width = 0;
    std::string text;
};

struct FormLayout {
    bool loaded = false;
    std::vector<FormField> header, items;  // in row x 100 + column order
    int first = 0, last = 0;
    int indent = 0;
};
extern FormLayout InvoiceForm;

bool IsFormMode();
// Reads the layout in form mode and reports the first problem found.
void LoadFormLayout();
bool FormLayoutOk();
int FormPageLength();
void FreeFormLayout();

// The buffer cut or padded to column - 2 characters, then the value between
// the attribute's characters: ' ' plain, 'B' bold (codes 3 and 4), 'W' bold
// double width (codes 5 and 6).
void PlaceFormValue(std::string& buffer, int column, const std::string& value, char attribute);
void PrintFormHeader(TPrintedDoc& doc, const PartnerRecord& customer);
void PrintFormItem(TPrintedDoc& doc, const DocumentRecord& line, double coefficient);
// The page of row and column numbers of the width asked for.
void PrintFormTestPage();

}  // namespace kavlen
