#pragma once
// The keyed card file of one warehouse of the working month for a report:
// kept open while the same warehouse is asked for again, opened on its own
// (the program's current warehouse never switches).
//
//     if (TStockCardFile* cards = cards_.Of(line.warehouse)) cards->ReadCard(item);

#include <memory>

namespace kavlen {

class TStockCardFile;

class WarehouseCards {
public:
    WarehouseCards();
    ~WarehouseCards();
    WarehouseCards(const WarehouseCards&) = delete;
    WarehouseCards& operator=(const WarehouseCards&) = delete;

    // Null when the warehouse has no card file of the working month.
    TStockCardFile* Of(int warehouse);
    void Close();

private:
    int warehouse_ = -1;
    std::unique_ptr<TStockCardFile> cards_;
};

}  // namespace kavlen
