#pragma once
// Two typed input fields of the edit dialogs: TInpSklPol edits a stock item
// number in the stored key form of the working period (String[10]: packed
// digits for numeric keys, radix-40 words for radix keys, the text
// otherwise); TInpIntF edits a 16-bit word, with `Hmotnost` a weight whose
// decimals (1 to 4) are stored minus 1 in the word's top two bits and the
// digits in its low 14 bits.

#include <cstdint>
#include <string>

#include "ui/dialogs/input_field.h"

namespace kavlen {

class TInpSklPol : public TInpStr {
    Q_OBJECT
public:
    explicit TInpSklPol(QWidget* parent);
    std::uint16_t DataSize() const override { return 11; }
    void SetData(const std::uint8_t* field) override;
    void GetData(std::uint8_t* field) override;
    void Normalize() override;

    std::int16_t KeyType = 1;
    char PadChar = '0';

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class TInpIntF : public TInpStr {
    Q_OBJECT
public:
    explicit TInpIntF(QWidget* parent);
    void SetHmotnost(bool on);
    bool Hmotnost() const { return hmotnost_; }
    void SetData(const std::uint8_t* field) override;
    void GetData(std::uint8_t* field) override;
    void Normalize() override;

private:
    // With `Hmotnost`: false, after the error box, when the typed weight has
    // more digits than the word's low 14 bits hold.
    bool WeightFits(const std::string& text) const;

    bool hmotnost_ = false;
};

}  // namespace kavlen
