#pragma once
// The pick lists of the Intrastat editor's coded fields: transport mode,
// delivery terms, nature of transaction and special movements. Each is read
// from its text file in the program directory (lines "code|text", CP1250),
// which the user may replace with the current official list; a missing file,
// or one that yields no line, leaves the built-in table.

#include <memory>
#include <string>
#include <string_view>

#include "base/lookup_collection.h"

namespace kavlen {

class TLookupCisel : public TLookupColl {
public:
    TLookupCisel(std::int32_t keyPos, std::int32_t keyLen, std::string_view title);
    // Reads the file of the program directory; missing: nothing.
    void LoadFile(std::string_view fileName);
    // Turns Code and Rest into a display line and inserts it.
    virtual void AddLine() {}

protected:
    // LoadFile, then the built-in lines when the list is still empty.
    void Fill(std::string_view fileName, const char* const* builtIn, std::size_t count);
    std::string Code;  // up to 3 characters
    std::string Rest;  // up to 255
};

// "Doprava", CIS_DRUD.TXT: the code right-aligned in 2, a blank, the text.
class TLookupDoprava : public TLookupCisel {
public:
    TLookupDoprava();
    void AddLine() override;
};
// "Dodací podmínky", CIS_DODP.TXT.
class TLookupDodPodm : public TLookupCisel {
public:
    TLookupDodPodm();
    void AddLine() override;
};
// "Povaha transakce", CIS_TRAN.TXT.
class TLookupPovaha : public TLookupCisel {
public:
    TLookupPovaha();
    void AddLine() override;
};
// "Zvláštní pohyby zboží", CIS_KODP.TXT; always with "    nevyplňuje se".
class TLookupKodyPoh : public TLookupCisel {
public:
    TLookupKodyPoh();
    void AddLine() override;
};

}  // namespace kavlen
