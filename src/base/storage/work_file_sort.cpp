/*
 * Holds the replaceable sort routine behind the work-file sorts and turns a sort's result code
 * into a text or an error box.
 */
#include "base/storage/work_file_sort.h"

#include <string>

#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"

namespace kavlen {

std::int32_t (*WorkFileSorter)(std::int32_t, const SortRoutine&, const SortRoutine&,
                               const SortLess&) = SortRecords;

std::string WorkFileSortErrorText(std::int32_t sortResult) {
    return "Třídění prac. souboru\r"_kam.str() + SortErrorText(sortResult);
}

void ShowWorkFileSortError(std::int32_t sortResult) {
    ShowErrorBox(WorkFileSortErrorText(sortResult));
}

}  // namespace kavlen
