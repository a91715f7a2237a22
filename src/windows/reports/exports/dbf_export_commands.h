#pragma once
// The dBase exports as the user starts them: the file dialog "Otevření
// souboru" (dbf_file_dialog.h) on the proposed name and coding 1 "Latin 2",
// then the table (reports/exports/).

namespace kavlen {

// 713 "Konverze .DBF" of the stock-card list: the cards of the current
// warehouse; the chosen folder is remembered.
void ExportCardsDbf();
// 708 "Konverze DKP do DBF".
void ExportDkpDbf();
// "Konverze do DBF" of the document list.
void ExportDocumentItemsDbf();

}  // namespace kavlen
