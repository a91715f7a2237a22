#pragma once
// The movement types the program itself defines and gives a meaning to (the
// built-in entries of the movement type list); the types 5..39 and 50..79
// are the firm's own and have no names here. Receipts lie below 50, issues
// from 50 on; a transfer has a receiving and an issuing side.

namespace kavlen {

// --- the opening state and its changes
inline constexpr int kMovementOpeningChange = 1;   // adds to the opening state
inline constexpr int kMovementOpeningBalance = 2;  // replaces the opening state
inline constexpr int kMovementRevaluation = 3;     // the program's own revaluation
inline constexpr int kMovementStocktaking = 4;     // the state found at a stocktaking

// --- transfers: the receiving sides
inline constexpr int kMovementCentreTransferReceipt = 40;
inline constexpr int kMovementItemTransferReceipt = 41;
inline constexpr int kMovementUnpairedCentreReceipt = 42;  // without an issue beside it
inline constexpr int kMovementWholeItemTransferReceipt = 43;

// --- transfers: the issuing sides
inline constexpr int kMovementCentreTransferIssue = 80;
inline constexpr int kMovementItemTransferIssue = 81;
inline constexpr int kMovementUnpairedCentreIssue = 82;  // without a receipt beside it
inline constexpr int kMovementWholeItemTransferIssue = 83;

// --- sales from several warehouses
inline constexpr int kMovementMultiWarehouseCashSale = 88;
inline constexpr int kMovementMultiWarehouseInvoiceSale = 89;

// --- value and card changes
inline constexpr int kMovementDifferenceWriteOff = 91;    // writes off a value difference
inline constexpr int kMovementAcquisitionCostUse = 92;    // consumes acquisition costs
inline constexpr int kMovementItemCancellation = 96;      // cancels an item with nothing left
inline constexpr int kMovementSecondUnitDefinition = 98;  // defines the card's second unit
inline constexpr int kMovementNameChange = 99;            // renames and revalues the item

}  // namespace kavlen
