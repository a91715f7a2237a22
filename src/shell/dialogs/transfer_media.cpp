/*
 * Prepares text for transfer lines by moving it from the screen code page to the file code page,
 * and answers two small questions about flags and printing. Nothing is kept between calls; only
 * the packaging test looks at shared settings.
 */
#include "shell/dialogs/transfer_media.h"

#include <cstdio>
#include <ctime>
#include <fstream>

#include "base/files/drive_helpers.h"
#include "base/files/file_helpers.h"
#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/data_file_names.h"
#include "core/program/document_record.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "platform/drives.h"
#include "platform/host_path.h"
#include "print/channel/print_channel.h"
#include "shell/dialogs/period_dialogs.h"
#include "ui/dialogs/dialog_runner.h"

namespace kavlen {

// The text is converted before it is placed, so length and position apply to the file form of the
// text, not to the screen form.
void ConvertForOutput(std::string_view text, std::string& line, int length, int position) {
    OverwriteAt(ConvertCP(text, ScreenCodePage, FileCodePage), line, length, position);
}

// Stripping comes first, so ch has to be given in the screen code page.
std::string CleanAndConvert(char mode, char ch, std::string_view text) {
    return ConvertCP(StripChar(mode, ch, text), ScreenCodePage, FileCodePage);
}

void EntryMarkMode(std::uint16_t flags, int& mode) {
    // The caller must set mode beforehand, as it survives when neither bit is set; 0x0C00 passes
    // through 1 and ends at 2.
    if (flags & 0x0400) mode = 1;
    if (flags & 0x0800) mode = 2;
}

bool PrintPackagingReturnB() {
    return GlobalSettings.packagingReturnB && IsGraphicPrinter();
}

}  // namespace kavlen
