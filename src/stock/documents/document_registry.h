#pragma once
// The program-wide document file of the open month and the registry's
// operations that stand outside the file object: the maximum document
// number, opening and closing the month, and dropping its index.

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/condition.h"
#include "stock/documents/document_file.h"

namespace kavlen {

// The open month's document file (none until OpenDocumentFile).
extern std::unique_ptr<TDocumentFile> DocumentFile;

// The highest document number: 999999 at start; the document settings set it
// from the number length. A ten-digit length is capped at 2147483647, the
// largest number a document record holds.
extern std::int32_t MaxDocumentNumber;
std::int32_t MaxDocumentNumberFor(int length);

// Keeps the open file when it is of that month of the working year, else
// opens that month (the caller closed the previous one).
void OpenDocumentFile(std::string_view month);
void CloseMonthDocumentFile();
// Creates an empty document file of the working month when it is missing.
void CreateDocumentFile();
// Closes the document file; when another station has the data file open,
// "Datový soubor sdílen, index nelze zrušit"; else deletes the index and
// the lock file of the working month (the next open rebuilds the index).
void DeleteDocumentIndexFiles();

// The fields of a document record that the condition builder offers, bound
// to the caller's record.
CondFieldList BuildDocumentConditionFields(const DocumentRecord& record);

}  // namespace kavlen
