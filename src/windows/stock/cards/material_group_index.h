#pragma once
// TIndexMSLo: the material-group side window of the list and look-up windows
// ("Index" in their status bars). Its tree is "\IndexPol.Dat" under the
// program's data path; when that file does not exist the tree is built with
// one node per material group 1 to 99 that has a name, "07 - Barvy". The rest
// (editing, saving on close, "Najdi") is the item-index window's.

#include "ui/dialogs/item_index_tree.h"

namespace kavlen {

class TIndexMSLo : public TIndexPol {
    Q_OBJECT
public:
    explicit TIndexMSLo(QWidget* owner);
    void UserInit() override;
    void NazevSouboru(std::string& name) override;
};

// Makes the index windows of the program material-group windows.
void InstallMaterialGroupIndexWindow();

}  // namespace kavlen
