
#include "agendas/packaging/packaging_cards.h"
#include "agendas/packaging/packaging_carry_over.h"
#include "shell/installers/installers.h"
#include "stock/documents/document_file.h"
#include "stock/posting/document_line_posting.h"
#include "stock/posting/document_lines.h"
#include "windows/agendas/packaging/packaging_goods.h"

namespace kavlen {

void InstallPackagingCalls() {
    DocumentLineDialogCalls.packagingPost = [](const DocumentRecord& oldLine,
                                               const DocumentRecord& newLine, int command) {
        PostPackagingLine(oldLine, newLine, command);
    };
    DocumentLineCalls.packagingCancel = [](const DocumentRecord& line) {
        PostPackagingLine(line, line, kOpCancel);
    };
    DocumentLineDialogCalls.goodsInPackaging = [](const DocumentRecord& goods,
                                                  std::string& packaging, double& perPackage) {
        return GoodsInPackagingOf(goods.warehouse, goods.item.View(), packaging, perPackage);
    };
}

}  // namespace kavlen
