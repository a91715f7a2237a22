#include "app/shell/transfer_media.h"

#include <cstdio>
#include <ctime>
#include <fstream>

#include "app/core/data_file_names.h"
#include "app/core/document_record.h"
#include "app/core/program_ini.h"
#include "app/core/working_period.h"
#include "app/shell/period_dialogs.h"
#include "base/code_page.h"
#include "base/code_page_literal.h"
#include "base/date_num.h"
#include "base/drive_helpers.h"
#include "base/file_helpers.h"
#include "base/message_box.h"
#include "base/program_values.h"
#include "base/text_routines.h"
#include "platform/drives.h"
#include "platform/host_path.h"
#include "print/print_channel.h"
#include "ui/dialog_runner.h"

namespace kavlen {

void ConvertForOutput(std::string_view text, std::string& line, int length, int position) {
    OverwriteAt(ConvertCP(text, ScreenCodePage, FileCodePage), line, length, position);
}

std::string CleanAndConvert(char mode, char ch, std::string_view text) {
    return ConvertCP(StripChar(mode, ch, text), ScreenCodePage, FileCodePage);
}

void EntryMarkMode(std::uint16_t flags, int& mode) {
    if (flags & 0x0400) mode = 1;
    if (flags & 0x0800) mode = 2;
}

bool PrintPackagingReturnB() { return GlobalSettings.packagingReturnB && IsGraphicPrinter(); }

}  // namespace kavlen
