#pragma once
// The archive contents window: one line per entry with its date, sizes and
// compression, and a line of totals.

#include <QDialog>
#include <string>
#include <string_view>
#include <vector>

#include "base/storage/zip_layer.h"
#include "ui/screen/opener_dialog.h"

class QLabel;
class QListWidget;

namespace kavlen {

struct ZipContentsText {
    std::string heading;
    std::vector<std::string> lines;  // the entries, then the totals
    int extraWidth = 0;              // pixels the window grows for long names
};
ZipContentsText ZipContentsLines(const std::vector<ZipEntryInfo>& entries);

class TArchiv : public OpenerDialog {
public:
    TArchiv(std::string_view archiveName, const ZipContentsText& text);
    QLabel* Nadpis;
    QListWidget* ListBox;
};

// Shows the contents of the archive modally; a missing or unreadable
// archive is reported and shows nothing.
void ShowZipContents(std::string_view archiveName);

}  // namespace kavlen
