#include "base/access_collection.h"

#include <algorithm>
#include <vector>

#include "base/files/dos_stream.h"
#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"

namespace kavlen {

int PendingListCommand = 0;

TAccessCollection::TAccessCollection(std::int32_t aLimit, std::int32_t aDelta)
    : TCollWithCache(aLimit, aDelta) {}

void TAccessCollection::Store(TDOSStream& stream) const {
    TCollWithCache::Store(stream);
    stream.WriteByte(Modified ? 1 : 0);
    stream.WriteByte(IsNew ? 1 : 0);
    stream.WriteByte(Accepted ? 1 : 0);
    stream.WriteInt16(static_cast<std::int16_t>(Current & 0xffff));
    stream.WriteInt32(Reserved);
    stream.WriteByte(NoDialog ? 1 : 0);
}

void TAccessCollection::Load(TDOSStream& stream) {
    Current = 0;
    SearchPrompt.clear();
    TCollWithCache::Load(stream);
    if (stream.Status != 0) return;
    const std::uint8_t modified = stream.ReadByte();
    const std::uint8_t isNew = stream.ReadByte();
    const std::uint8_t accepted = stream.ReadByte();
    const std::uint16_t current = static_cast<std::uint16_t>(stream.ReadInt16());
    const std::int32_t reserved = stream.ReadInt32();
    const std::uint8_t noDialog = stream.ReadByte();
    if (stream.Status != 0) return;
    Modified = modified != 0;
    IsNew = isNew != 0;
    Accepted = accepted != 0;
    Current = current;
    Reserved = reserved;
    NoDialog = noDialog != 0;
}

AccessDialogPtr TAccessCollection::GetDialog() {
    return nullptr;
}

// The dialog is built afresh for every run and released afterwards, also
// when the run fails.
bool TAccessCollection::Edit(void* record, int command) {
    AccessDialogPtr dialog = GetDialog();
    if (!dialog && DialogFactory) dialog = DialogFactory(*this);
    if (!dialog) dialog = std::move(OneShotDialog);
    OneShotDialog.reset();
    if (!dialog) return false;
    const auto size = static_cast<std::size_t>(std::max(RecordSize(), 0));
    IsNew = command == kCmNew;
    dialog->SetNewRecord(IsNew);
    dialog->SetData(record, size);
    Accepted = false;
    dialog->Scale(ScaleBy);
    Accepted = dialog->RunModal();
    if (Accepted) dialog->GetData(record, size);
    return Accepted;
}

bool TAccessCollection::ConfirmDelete(void* /*record*/) {
    return AskYesNoRaw("Opravdu zrušit ?"_win);
}

void TAccessCollection::DisabledCommands(std::int32_t /*index*/, CommandSet& commands) {
    commands = CommandSet();
    if (Count() == 0) {
        commands.Include(kCmEdit);
        commands.Include(kCmDelete);
    }
}

void TAccessCollection::SetNew(void* /*record*/) {
    ShowErrorBoxRaw("Nutno přepsat metodu \"SetNew\""_win);
}

void TAccessCollection::TakeIn(void* /*record*/) {
    ShowErrorBoxRaw("Nutno přepsat metodu \"TakeIn\""_win);
}

void TAccessCollection::TakeOut(std::int32_t index, void* /*record*/) {
    AtFree(index);
}

void TAccessCollection::GetRecord(std::int32_t /*index*/, void* /*record*/) {}

bool TAccessCollection::Refresh() {
    return false;
}

void TAccessCollection::SetMarked(std::int32_t /*index*/, bool /*marked*/) {}

bool TAccessCollection::IsMarked(std::int32_t /*index*/) {
    return false;
}

char TAccessCollection::ConvertKeyChar(char character) {
    return ConvertCharCP(character, ScreenCodePage, FileCodePage);
}

void TAccessCollection::PrepareSearch(std::intptr_t /*argument1*/, std::intptr_t /*argument2*/) {}

bool TAccessCollection::SearchText(std::string_view /*text*/) {
    FoundIndex = 0;
    return false;
}

void TAccessCollection::SetSearchPrompt(std::string_view text) {
    SearchPrompt = std::string(text.substr(0, 255));
}

bool TAccessCollection::HandleCommand(int /*command*/, std::intptr_t /*argument*/) {
    return false;
}

std::int32_t TAccessCollection::RecordSize() {
    return kListRecordBuffer;
}

void TAccessCollection::MarkNone() {
    for (std::int32_t i = 0; i < Count(); ++i) SetMarked(i, false);
}

bool RunListCommand(TAccessCollection& collection, int command, std::int32_t selected,
                    const DialogFactoryProc& factory, const std::function<void()>& lineLeft) {
    if (command != kCmEdit && command != kCmNew && command != kCmDelete) return false;
    collection.Accepted = false;
    collection.NoDialog = false;
    collection.IsNew = false;
    std::vector<std::uint8_t> buffer(
        static_cast<std::size_t>(std::max(collection.RecordSize(), kListRecordBuffer)), 0);
    void* record = buffer.data();
    const bool hasLine = selected >= 0 && selected < collection.Count();
    if (command == kCmNew) {
        collection.Current = selected;
        collection.SetNew(record);
        collection.IsNew = true;
        if (!collection.NoDialog) {
            collection.DialogFactory = factory;
            collection.Edit(record, kCmNew);
            collection.DialogFactory = nullptr;
        }
        if (collection.Accepted) collection.TakeIn(record);
    } else if (command == kCmEdit && hasLine) {
        collection.Current = selected;
        const std::int32_t before = collection.Count();
        collection.TakeOut(selected, record);
        if (collection.Count() == before - 1) {
            collection.ClearCache();
            if (lineLeft) lineLeft();
        }
        if (!collection.NoDialog) {
            collection.DialogFactory = factory;
            collection.Edit(record, kCmEdit);
            collection.DialogFactory = nullptr;
        }
        collection.TakeIn(record);
    } else if (command == kCmDelete && hasLine) {
        collection.Current = selected;
        collection.TakeOut(selected, record);
        if (!collection.NoDialog) {
            if (collection.ConfirmDelete(record)) {
                collection.Modified = true;
            } else {
                collection.TakeIn(record);
            }
        }
    }
    collection.Refresh();
    collection.Current = std::clamp(collection.Current, 0, std::max(collection.Count() - 1, 0));
    collection.Modified = collection.Modified || collection.Accepted;
    collection.ClearCache();
    return true;
}

}  // namespace kavlen
