#pragma once
// A paste with nothing to paste leaves a one-line box as it was, its selection included. The
// toolkit's line edit pastes an empty text over its selection when the clipboard has no owner or
// offers no text, and a middle click moves its cursor before it pastes the selection: the selected
// text would be lost either way. Here, in an editable one-line box, the paste keys (Ctrl+V,
// Shift+Insert, and Ctrl+Shift+Insert, which pastes the selection), a middle click and the "Paste"
// of the box's own menu do nothing when what they would paste holds no text; a paste of text goes
// on as the toolkit's. The box of an editable drop-down list or of a spin box is one of these boxes:
// its keys reach the list or spin box, which hands them on to its box.
namespace ctl {

// Watches the pastes of every one-line box of the application. Runs once, by itself, when the
// application is created; calling it again does nothing.
void VigilaPegadosVacios();

}  // namespace ctl
