#pragma once

namespace platform {

// Styles draw the keyboard focus only once the user has moved it with Tab in
// a window. A clerk who clicked into a list, or whose window put the focus
// somewhere itself, and then goes on with the keys must see where they go:
// from this call on every window shows its focus at all times.
void showFocusAlways();

} // namespace platform
