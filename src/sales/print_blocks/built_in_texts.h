#pragma once
// The built-in wording of the printed invoice and delivery note, for a
// text-block file that lacks their blocks: a new installation's KAVLEN.RES
// holds none, and its invoice must still read as a tax document (every value
// with its label, the item table with its column titles). A firm that keeps
// block 1 or 2 in its KAVLEN.RES prints its own wording instead.
//
//     std::array<std::string, 27> lines = BuiltInInvoiceHeaderTemplate();
//     ReadInvoiceHeaderTexts(texts, lines);   // replaces them when block 1 exists
//
// The labels stand beside the places where the prints lay their values
// (invoice: the 23 header lines; delivery note: lines 1 to 15, line 17 the
// simple item table's head, lines 18 to 21 its signature lines). Texts are in
// the file code page.

#include <array>
#include <string>

namespace kavlen {

// Text block 1: the 27 lines of the invoice header, each 98 characters.
std::array<std::string, 27> BuiltInInvoiceHeaderTemplate();
// Text block 2: the 21 lines of the delivery-note header, the simple item
// table's head (line 17) and the signature lines.
std::array<std::string, 21> BuiltInDocumentTemplate();

}  // namespace kavlen
