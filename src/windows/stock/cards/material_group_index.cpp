/*
 * Adapts the base index window to material groups by supplying its tree file name, the nodes of a
 * fresh tree and the factory that opens it.
 */
#include "windows/stock/cards/material_group_index.h"

#include "base/files/program_values.h"
#include "base/text/code_page.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"

namespace kavlen {

TIndexMSLo::TIndexMSLo(QWidget* owner) : TIndexPol(owner) {
    setObjectName(QStringLiteral("TIndexMSLo"));
    HelpContext = 10110;
}

void TIndexMSLo::NazevSouboru(std::string& name) {
    name = DataDirectory + "\\IndexPol.Dat";
}

void TIndexMSLo::UserInit() {
    // Without the name table or a root node the tree stays empty.
    if (!MSNames || !TopNode) return;
    for (int group = 1; group <= 99; ++group) {
        if (!MSNames->Exists(group)) continue;
        const std::string text =
            IntToStrZero(group, 2) + " - " + StripChar('R', ' ', MSNames->NameOf(group));
        AddChild(TopNode, FileToScreen(text));
    }
}

void InstallMaterialGroupIndexWindow() {
    // FormCreate runs on the finished object, so virtual calls it makes reach the overrides above.
    ItemIndexCalls.windowFactory = [](QWidget* opener) -> TIndexPol* {
        auto* window = new TIndexMSLo(opener);
        window->FormCreate();
        return window;
    };
}

}  // namespace kavlen
