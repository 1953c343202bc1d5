// The blocking report window of the GUI engine: a separate utility window with a read-only text,
// shown for fatal design errors while nothing else of the program runs.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// ---- Report window --------------------------------------------------------------------------
// Title of the report window, as the desktop shows it.
inline constexpr std::string_view kReportWindowTitle = "GraphicalUserInterface - Report";

// Opens the report window on first use (400 x 300 inside, owned by and centred over the program's
// active window, or centred on the screen when there is none), shows the text in its read-only
// field and blocks until the report window or the program's window gets a close request. Every
// other event is ignored meanwhile. Returns after the close; the caller ends the program.
// Without a display the text goes to standard error and the call returns at once.
void ShowReportWindow(std::u16string_view text);

// The X window id of the report window while ShowReportWindow waits, else 0 (for tests).
unsigned long ReportWindowXid();

// ---- X probes for tests -----------------------------------------------------------------------
// For test processes that do not run GTK themselves: they share one X connection of their own,
// kept open for the rest of the process. X errors (a window that vanished) are swallowed.

// The first top-level window (child of the root) whose name is exactly the title, else 0.
unsigned long FindTopLevelWindowByTitle(std::string_view title);
// Whether the window exists and is viewable; its inner size when it does.
bool IsWindowViewable(unsigned long xid, int* width = nullptr, int* height = nullptr);
// Sends the window manager's close request (WM_DELETE_WINDOW) to the window.
bool SendWindowCloseRequest(unsigned long xid);

}  // namespace platform
