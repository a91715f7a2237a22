#pragma once
// A month's document file of the station whose letter is UserLetter, opened
// for a report: read without locks, its registry loaded for read-only use.

#include <memory>
#include <string>

#include "stock/documents/document_file.h"

namespace kavlen {

// Empty when the station has no usable file of the month (nothing is told).
// The caller ends it with Done.
std::unique_ptr<TDocumentFile> OpenStationMonthDocuments(const std::string& month);

}  // namespace kavlen
