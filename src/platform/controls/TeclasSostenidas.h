#pragma once
// A key belongs to the window it went down in. A box, question or dialog that opens while a key is
// held (the key's own press opened it, or the press of a button that asks) takes nothing from that
// key: neither the repeats the key sends while it stays down nor its release reach it, so the box's
// focused button is never answered behind the user's back; the user answers it with a new stroke.
// The same holds for a window that takes the keyboard back while the key is down, when the box the
// key went down in has closed.
//
// The keys a window takes as commands (Esc and the function keys) never repeat: held, each is one
// stroke wherever it is, so a held F2 saves once and a held Esc closes one window. Nor does a key
// that runs one of the window's shortcuts (a control's access key, Alt and its underlined letter):
// its stroke presses the control once, its repeats reach nothing, and no repeat runs a shortcut.
// The keys that repeat by nature (arrows, page keys, Backspace, Delete, letters, digits, Enter, and
// the editing keys a text field takes before the shortcuts) keep repeating in the window they went
// down in.
//
// A key whose going down no window saw belongs to none: the toolkit drops, unseen, a key that
// reaches a window a box has just blocked, and a key may have gone down before the application had
// the keyboard. Its repeats act nowhere, whether the toolkit marks them as repeats or not; the
// next stroke acts as any other.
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
