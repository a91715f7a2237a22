#include "agendas/packaging/goods_packaging.h"
#include "agendas/packaging/packaging_cards.h"
#include "agendas/packaging/packaging_journal.h"
#include "shell/installers/installers.h"
#include "stock/posting/document_lines.h"

namespace kavlen {

void InstallPackagingCalls() {
    DocumentLineCalls.planPackaging = PlanPackagingFollowUp;
    DocumentLineCalls.goodsInPackaging = GoodsInPackagingOfLine;
}

}  // namespace kavlen
