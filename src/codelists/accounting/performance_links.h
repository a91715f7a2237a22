#pragma once
// The links between performances of the accounting system and stock items:
// the program-wide list `VykonSklPol` over KVC10.DAT (company data
// directory), a text file of one line per link: the performance as three
// digits, two blanks and the item text of 15 characters. Lines are kept in
// ordinal order; an equal line is not added twice. A missing file gives an
// empty list.
//
// The agenda (command 499) reads the file afresh when it opens and rewrites
// it when it closes only when the list changed, so that a station that only
// looked never overwrites another station's links.

#include <memory>
#include <string>
#include <string_view>

#include "base/access_collection.h"
#include "base/lookup_collection.h"

class QWidget;

namespace kavlen {

class TVykonSklPol : public TAccessCollection {
public:
    TVykonSklPol();
    ~TVykonSklPol() override;

    const std::string& Line(std::int32_t i) const { return *ItemAt<std::string>(i); }
    // Inserts in order; false when the line is there already.
    bool AddLine(std::string line);
    std::string FileText() const;

    void GetText(std::int32_t index, std::string& line) override;
    void SetNew(void* record) override;
    void TakeIn(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    std::int32_t RecordSize() override { return 256; }
};

extern TVykonSklPol* VykonSklPol;

std::string PerformanceLinkFileName();
void LoadPerformanceLinks();
void FreePerformanceLinks();
bool SavePerformanceLinks(const TVykonSklPol& list);

// The item text of a link line (the 15 characters after the performance).
// The linked items of a performance as a pick list are the stock cards'
// (stock/cards/card_lookups.h, PerformanceItemsLookup).
std::string PerformanceLinkItem(std::string_view link);

// The performances of NAZVY19 (live records).
class TLookupVyk : public TLookupColl {
public:
    TLookupVyk();
};

// Command 499: the list window "Vazby: výkon - skladová položka".
void EditPerformanceLinksAgenda(QWidget* owner);

}  // namespace kavlen
