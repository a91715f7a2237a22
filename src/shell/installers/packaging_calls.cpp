
#include "agendas/packaging/packaging_cards.h"
#include "agendas/packaging/packaging_carry_over.h"
#include "shell/installers/installers.h"
#include "stock/documents/document_file.h"
#include "stock/posting/document_lines.h"
#include "windows/agendas/packaging/packaging_goods.h"

namespace kavlen {

void InstallPackagingCalls() {
    DocumentLineCalls.packagingPost = PostPackagingLine;
    DocumentLineCalls.packagingCancel = [](const DocumentRecord& line) {
        PostPackagingLine(line, line, kOpCancel);
    };
    DocumentLineCalls.goodsInPackaging = [](const DocumentRecord& goods, std::string& packaging,
                                            double& perPackage) {
        return GoodsInPackagingOf(goods.warehouse, goods.item.View(), packaging, perPackage);
    };
}

}  // namespace kavlen
