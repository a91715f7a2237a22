#pragma once
// Named parameter sets of a report dialog, kept as "<name>.<ext>" files of
// the data directory holding the record's bytes and nothing else, and the
// dialog's steps over its combo box of names: save ("Ulož"), delete ("Zruš").
// A name must be an identifier, so that the file stays in the data directory.

#include <QComboBox>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class QPushButton;
class QWidget;

namespace kavlen {

// What one kind of set is called, in the file code page.
struct NamedSetKind {
    const char* extension;  // "SES"
    std::string enterName;  // "Zadejte jméno sestavy."
    std::string badName;    // "Špatné jméno sestavy."
    std::string quoted;     // "Sestava \"": the opening of the two texts below
    std::string existsAsk;  // "\" již existuje. Mám ji přepsat?"
    std::string deleteAsk;  // "Mám zrušit sestavu \""
};

std::string NamedSetFileName(const NamedSetKind& kind, std::string_view name);
// The base names of the data directory's sets of the kind.
std::vector<std::string> NamedSetNames(const NamedSetKind& kind);
// Exactly `size` bytes of the set; false when the file is missing or short.
bool ReadNamedSet(const NamedSetKind& kind, std::string_view name, void* bytes, std::size_t size);
// The set's file made anew with exactly the bytes; false on a write error.
bool WriteNamedSet(const NamedSetKind& kind, std::string_view name, const void* bytes,
                   std::size_t size);

// The controls of the sets at `top` of the dialog: the label, the editable
// combo "Sestava" listing the kind's sets, and the save and delete buttons.
struct NamedSetControls {
    QComboBox* names = nullptr;
    QPushButton* save = nullptr;
    QPushButton* erase = nullptr;
};
NamedSetControls AddNamedSetControls(QWidget* dialog, const NamedSetKind& kind,
                                     std::string_view label, std::string_view saveCaption,
                                     std::string_view deleteCaption, int top);

// The combo's typed name when it may name a set; otherwise told why, and empty.
std::string CheckedSetName(const NamedSetKind& kind, const QComboBox& names);
// Writes the set under the name: an existing one only when the user agrees to
// overwrite it; a new name joins the combo.
void SaveNamedSet(const NamedSetKind& kind, QComboBox& names, const std::string& name,
                  const void* bytes, std::size_t size);
// Deletes the set after asking, and its entry in the combo.
void DeleteNamedSet(const NamedSetKind& kind, QComboBox& names, const std::string& name);

}  // namespace kavlen
