#pragma once

// What the window-event side of the input folder shares with its state; no SDL type appears here.
namespace engine::input_detail {

/// Records the text focus (the window side also tells the window system).
void SetFocusFlag(bool focused);

}  // namespace engine::input_detail
