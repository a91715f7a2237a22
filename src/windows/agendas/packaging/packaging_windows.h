#pragma once
// Command 341: the packaging accounts of the working month as three nested
// read-only list windows. "Partneři - obaly" lists the partners that have
// cards; Enter (Oprava, command 203) opens the partner's account, his cards
// per warehouse and item with what he received and was provided; Enter
// there (204) opens the card's movements through the year, from the
// opening balance to the balance at the end, read from the card chains of
// the stock card in the month files 1 to the working month. Nothing is
// edited here.
//
// The movements of a card are copied into the work file Obaly.Rok of the
// run's work folder, which goes with the list.

#include <cstdint>
#include <string>

#include "agendas/packaging/packaging_cards.h"
#include "base/access_collection.h"
#include "base/storage/work_file.h"
#include "ui/dialogs/list_box_dialog.h"

namespace kavlen {

// The partners of the current card file, ascending, each once.
class TPartneri : public TAccessCollection {
public:
    TPartneri();
    ~TPartneri() override;
    void FreeItem(Item item) override;
    void GetText(std::int32_t index, std::string& line) override;
    int PartnerAt(std::int32_t index) const { return *ItemAt<int>(index); }
};

// The cards of one partner in key order (warehouse, then item).
class TKarty : public TAccessCollection {
public:
    explicit TKarty(int partner);
    ~TKarty() override;
    void FreeItem(Item item) override;
    void GetText(std::int32_t index, std::string& line) override;
    const PackagingCardRecord& CardAt(std::int32_t index) const {
        return *ItemAt<PackagingCardRecord>(index);
    }
};

// The movements of one card through the year (the TPohyby of the card
// windows): the opening line, one line per movement, the closing line.
class TPackagingMovements : public TAccessCollection {
public:
    TPackagingMovements(std::int32_t warehouse, int partner, const std::string& item,
                        double opening);
    ~TPackagingMovements() override;
    void FreeItem(Item item) override;
    void GetText(std::int32_t index, std::string& line) override;

    double Opening = 0;
    double Running = 0;

private:
    TWorkFile work_;
    DocumentRecord record_{};
};

class TPartneriObaly : public TListBoxDialog {
    Q_OBJECT
public:
    explicit TPartneriObaly(QWidget* owner);
    bool HandleCommand(int command) override;
};

class TObaloveKonto : public TListBoxDialog2 {
    Q_OBJECT
public:
    TObaloveKonto(QWidget* owner, int partner);
    bool HandleCommand(int command) override;
    QLabel* KontoLabel = nullptr;
};

class TObalovaKarta : public TListBoxDialog2 {
    Q_OBJECT
public:
    TObalovaKarta(QWidget* owner, const PackagingCardRecord& card);
    bool HandleCommand(int command) override;
};

// Command 341.
void ShowPackagingAccounts();

}  // namespace kavlen
