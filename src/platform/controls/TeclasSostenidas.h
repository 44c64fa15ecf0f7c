#pragma once
// A key belongs to the window it went down in. A box, question or dialog that opens while a key is
// held (the key's own press opened it, or the press of a button that asks) takes nothing from that
// key: neither the repeats the key sends while it stays down nor its release reach it, so the box's
// focused button is never answered behind the user's back; the user answers it with a new stroke.
// The same holds for a window that takes the keyboard back while the key is down, when the box the
// key went down in has closed.
//
// The keys a window takes as commands (Esc and the function keys) never repeat: held, each is one
// stroke wherever it is, so a held F2 saves once and a held Esc closes one window. The keys that
// repeat by nature (arrows, page keys, Backspace, Delete, letters, digits, Enter) keep repeating in
// the window they went down in.
//
// A held key sends a release and a press with one time stamp for every repeat. The toolkit marks
// the pair as a repeat only when it finds the press already waiting as it reads the release; when
// the press comes a moment later, the pair reads as a new stroke, and a button would be pressed a
// second time. Such a press, with the time stamp of the key's release, is handed on as the repeat
// it is.
//
// The watch decides when the window system hands a key to a window, before the key reaches any of
// the window's controls: whatever other filters the application holds, and in whatever order they
// were installed, none of them sees a key the watch holds back.
namespace ctl {

// Watches the keys of every window of the application. Runs once, by itself, when the application
// is created; calling it again does nothing.
void VigilaTeclasSostenidas();

}  // namespace ctl
