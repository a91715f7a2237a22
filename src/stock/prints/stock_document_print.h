#pragma once
// The print of one stock document of the working month (receipt, issue,
// transfer, issue from several warehouses) in one of two forms:
//
// - the wide form: every line with its cost-structure columns and a
//   right-hand part chosen by the document (price levels of the price list,
//   sale price and margin, or the accounts MD/DAL). On a port printer or a
//   file it is plain text framed by the texts of KAVLEN.RES blocks 3 to 7
//   (header block, column heading, footer); on a Windows printer a grid of
//   framed cells drawn by the form printer, 21 lines a page.
// - the simple form B: a cell grid of item, name, unit, price, quantity
//   and value on the printer of document kind 8.
//
// The document is read from the month's document file (stock/
// document_registry.h): its header, then its chain; live records that are
// no text records are printed. Neither form prints a VAT recapitulation.
//
//     DocumentFile->GoToDocument(p);
//     PrintStockDocument();          // or PrintStockDocumentSimple()
//
// A cancelled printer choice prints nothing and changes nothing. Texts
// missing from KAVLEN.RES leave their lines blank.

#include <cstdint>

#include "core/program/document_record.h"

namespace kavlen {

// Wide form of the document whose header is in the document file's buffer.
void PrintStockDocument();
// Simple form B of that document.
void PrintStockDocumentSimple();
// The print of the document at a 1-based registry position, as the document
// list calls it: form B when the settings ask for it and the movement type's
// characteristic is 1, 2, 4, 5, 6 or 11, else the wide form.
void PrintStockDocumentAt(int position);

}  // namespace kavlen
