#pragma once
// The keys of a text area and the editing commands they give, in one table that knows nothing of
// the windowing system: the widget names the key and its modifiers, the table the command.
#include <optional>

enum class TKey { Left, Right, Up, Down, PageUp, PageDown, Home, End, Backspace, Delete, Return };

enum class TEditCommand {
    SelectAll,
    Copy,
    Cut,
    Paste,
    Undo,
    CharLeft,
    CharRight,
    WordLeft,
    WordRight,
    RowUp,
    RowDown,
    PageUp,
    PageDown,
    RowStart,
    TextStart,
    RowEnd,
    TextEnd,
    DeleteBack,
    DeleteForward,
    NewLine,
};

struct TKeyCommand {
    TEditCommand Command;
    bool Extends = false; // a move that extends the selection
};

// What AKey does with Shift and Control as given, if the table binds it so; Shift extends the
// selection of a move and changes nothing else.
std::optional<TKeyCommand> CommandOf(TKey AKey, bool AShift, bool AControl);
