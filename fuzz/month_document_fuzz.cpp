// A month's stock-document file (KVD01<u>.M<mm>) as a station or a restore
// left it on the shared drive: opened with its registry built anew, and its
// documents walked. The windows it opens (the list of duplicate documents)
// are closed as soon as they show.

#include <algorithm>
#include <filesystem>

#include "base/files/program_values.h"
#include "base/files/shared_access.h"
#include "base/numbers/date_num.h"
#include "base/text/text_routines.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "fuzz/fuzz_station.h"
#include "fuzz/fuzz_support.h"
#include "platform/host_path.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_index.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavlen;
    static const fuzz::Setup setup;
    static const bool ready = (fuzz::StartApplication(), fuzz::SetUpStation(), true);
    (void)ready;
    const std::string file = DocumentFileName("03", "26", "A");
    const std::string host = HostPath(file);
    std::error_code ignored;
    std::filesystem::remove(HostPath(DocumentIndexFileName(file)), ignored);
    std::ofstream(host, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        TDocumentFile documents;
        documents.Init("03", 1);
        if (documents.OK()) {
            const std::int32_t last = std::min<std::int32_t>(documents.RecordCount(), 256);
            DocumentRecord record{};
            for (std::int32_t n = 0; n < last; ++n) documents.ReadRecordInto(n, record);
            for (int p = 1; p <= 16 && documents.GoToDocument(p); ++p) documents.NextOfDocument();
        }
        documents.Done();
    } catch (const fuzz::ProgramEnd&) {
    }
    return 0;
}
