#pragma once
// TLookupCIF: the partner pick list that every partner-number field offers.
// It owns no lines: its count is the register's entry count and its line n is
// the register's list line n. F2 "třídění" changes the register's sort order
// (the register is closed and opened again in the new order), F3 "zobrazení"
// shows the partner read-only, F4 "hledání" searches a text anywhere in the
// names, F5 "výběr" searches by a condition over the partner fields; typing
// searches by the sort key when the order is a text order.
// Also here: the sort-order dialog, the name-search dialog, the search by a
// condition over the partner fields and the note of partner-number fields.

#include <QDialog>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/lookup_collection.h"
#include "ui/screen/opener_dialog.h"

class QKeyEvent;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kavlen {

class TInpStr;
class TNote;

inline constexpr std::uint16_t kCmPartnerOrder = 203;
inline constexpr std::uint16_t kCmPartnerConditions = 204;
inline constexpr std::uint16_t kCmPartnerShow = 205;
inline constexpr std::uint16_t kCmLookupSearch = 17;

class TLookupCIF : public TLookupColl {
public:
    TLookupCIF();
    ~TLookupCIF() override;

    void FreeItem(Item item) override;
    void GetText(std::int32_t index, std::string& line) override;
    void GetKeyText(std::int32_t index, std::string& text) override;
    void Locate(std::string_view text) override;
    bool SearchTyped(std::string_view text) override;
    bool CheckKey(std::string_view text) override;
    void AfterKeyCommand(std::int32_t& index) override;
    void KeyCommand(std::uint16_t& command, std::int32_t index) override;

    void ShowPartner(std::int32_t index);
    // One placeholder per register entry.
    void SyncCount();

    std::string SearchTextValue;  // at most 30 characters, screen code page
    bool TypedSearch = false;
    std::uint16_t Remembered = 0;
};

class TNastavTrideniODB : public OpenerDialog {
    Q_OBJECT
public:
    TNastavTrideniODB(QWidget* owner, std::uint16_t order);
    std::uint16_t Order() const;
    QRadioButton* Items[3] = {};
    QPushButton* OkButton = nullptr;
};

// The name search, help context 492 on F1.
class TZadejOdberEdi : public OpenerDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 492;
    explicit TZadejOdberEdi(QWidget* owner);
    QLineEdit* Text = nullptr;
    QPushButton* OkButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The sort-order dialog on `order`; OK makes it PartnerSortOrder and writes TriParOd.Par.
bool AskPartnerSortOrder(std::uint16_t& order);
// The name-search dialog; mode is always 0. Returns the modal result.
int AskPartnerSearchText(std::string& text, int length, int& mode);
// The condition search over the partner fields; true with the first match.
bool SearchPartnerByConditions(std::int32_t& index);
// The note of a partner-number field: the partner's name, or a line of the
// note fill character when there is none.
void PartnerNameNote(TInpStr& field, TNote& note, QWidget* form);

}  // namespace kavlen
