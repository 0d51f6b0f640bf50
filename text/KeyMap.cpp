/*
 * Turns a key and its Shift and Control state into an editing command by searching one constant
 * table in order. The first row whose key matches and whose Control rule fits gives the command.
 * Shift only turns a moving command into one that extends the selection.
 */
#include "text/KeyMap.h"

namespace {

// Either matches whatever Control is; a key bound With and Without has both rows, so Control picks
// exactly one of them.
enum class TControl { Without, With, Either };

struct TBinding {
    TKey Key;
    TControl Control;
    TEditCommand Command;
    bool Moves; // Shift extends the selection
};

constexpr TBinding Bindings[] = {
    {TKey::Left, TControl::Without, TEditCommand::CharLeft, true},
    {TKey::Left, TControl::With, TEditCommand::WordLeft, true},
    {TKey::Right, TControl::Without, TEditCommand::CharRight, true},
    {TKey::Right, TControl::With, TEditCommand::WordRight, true},
    {TKey::Up, TControl::Either, TEditCommand::RowUp, true},
    {TKey::Down, TControl::Either, TEditCommand::RowDown, true},
    {TKey::PageUp, TControl::Either, TEditCommand::PageUp, true},
    {TKey::PageDown, TControl::Either, TEditCommand::PageDown, true},
    {TKey::Home, TControl::Without, TEditCommand::RowStart, true},
    {TKey::Home, TControl::With, TEditCommand::TextStart, true},
    {TKey::End, TControl::Without, TEditCommand::RowEnd, true},
    {TKey::End, TControl::With, TEditCommand::TextEnd, true},
    {TKey::Backspace, TControl::Either, TEditCommand::DeleteBack, false},
    {TKey::Delete, TControl::Either, TEditCommand::DeleteForward, false},
    {TKey::Return, TControl::Either, TEditCommand::NewLine, false},
};

} // namespace

std::optional<TKeyCommand> CommandOf(TKey AKey, bool AShift, bool AControl)
{
    // Each key has either one Either row or a With and Without pair, so at most one row matches:
    // Left with Control gives WordLeft, and Backspace with Shift gives DeleteBack with Extends
    // false, as its Moves is false.
    for (const TBinding& binding : Bindings)
        if (binding.Key == AKey && (binding.Control == TControl::Either || (binding.Control == TControl::With) == AControl))
            return TKeyCommand {binding.Command, binding.Moves && AShift};
    return std::nullopt;
}
