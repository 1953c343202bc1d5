// Report window on GTK 3, and the small X probes its test uses.
#include "platform/report_window.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/utf.h"

namespace platform {
namespace {

// The report window and its text live for the rest of the run once made.
struct ReportWindow {
  GtkWidget* window = nullptr;
  GtkWidget* text = nullptr;
  bool close_requested = false;
};

// Created on first use and shared, so OnCloseRequest can reach it without user data.
ReportWindow& Report() {
  static ReportWindow report;
  return report;
}

// Atomic, so another thread can read the id while ShowReportWindow blocks the main one.
std::atomic<unsigned long> g_report_xid{0};

// Connected to both the report window and its owner: a close request on either sets the flag that
// ends the wait in ShowReportWindow. Returning TRUE keeps GTK from destroying the window, so the
// stored widget pointers stay valid for the next report.
gboolean OnCloseRequest(GtkWidget*, GdkEvent*, gpointer) {
  Report().close_requested = true;
  return TRUE;  // the window stays; the caller ends the program
}

bool EnsureGtk() {
  // A default display means GTK is already running, so the setup below is skipped; the locale and
  // backend choices only work before gtk_init_check.
  if (gdk_display_get_default() != nullptr) return true;
  gtk_disable_setlocale();
  gdk_set_allowed_backends("x11");
  // An X server that is just resetting (its last client left) refuses for a moment; the report
  // must still be seen, so a few tries are worth it.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (gtk_init_check(nullptr, nullptr) != FALSE) return true;
    // Five tries with 100 ms after each give up after about half a second.
    g_usleep(100 * 1000);
  }
  return false;
}

// The program's own window that owns the report: the active top-level, else the first visible one.
GtkWindow* ProgramWindow(GtkWidget* except) {
  GtkWindow* found = nullptr;
  GList* all = gtk_window_list_toplevels();
  for (GList* it = all; it != nullptr; it = it->next) {
    GtkWindow* w = GTK_WINDOW(it->data);
    // The report window is left out because it cannot be its own transient parent.
    if (GTK_WIDGET(w) == except || !gtk_widget_get_visible(GTK_WIDGET(w))) continue;
    if (gtk_window_get_window_type(w) != GTK_WINDOW_TOPLEVEL) continue;
    if (gtk_window_is_active(w)) {
      found = w;
      break;
    }
    // Remembers the first visible window but keeps looking, since an active one later in the list
    // wins.
    if (found == nullptr) found = w;
  }
  // Frees only the list; the windows in it belong to GTK.
  g_list_free(all);
  return found;
}

// Builds the widgets without showing them. It runs once, and later reports only replace the text.
void MakeWindow(ReportWindow& r) {
  r.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(r.window), std::string(kReportWindowTitle).c_str());
  gtk_window_set_type_hint(GTK_WINDOW(r.window), GDK_WINDOW_TYPE_HINT_UTILITY);
  gtk_window_set_resizable(GTK_WINDOW(r.window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(r.window), 400, 300);
  g_signal_connect(r.window, "delete-event", G_CALLBACK(OnCloseRequest), nullptr);

  GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
  // A window that is not resizable takes its size from what its content requests, so the scroller
  // has to ask for the 400 x 300 itself.
  gtk_widget_set_size_request(scroll, 400, 300);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroll), GTK_POLICY_AUTOMATIC,
                                 GTK_POLICY_AUTOMATIC);
  r.text = gtk_text_view_new();
  gtk_text_view_set_editable(GTK_TEXT_VIEW(r.text), FALSE);
  gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(r.text), FALSE);
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(r.text), GTK_WRAP_WORD_CHAR);
  gtk_container_add(GTK_CONTAINER(scroll), r.text);
  gtk_container_add(GTK_CONTAINER(r.window), scroll);
}

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The probes' own X connection, opened once and kept, so that the X server never resets between
// two probes (a server resets when its last client leaves, and refuses clients meanwhile).
// X errors are swallowed only while a probe runs.
Display* ProbeConnection() {
  // The result of the first attempt is kept even when it is null, so a failed open is not tried
  // again.
  static Display* display = XOpenDisplay(nullptr);
  return display;
}

// Scope guard around one probe: it swaps in the ignoring error handler and puts the previous one
// back at the end. The handler is global to the process, so a copy would restore it twice; copying
// is therefore deleted.
struct ProbeDisplay {
  Display* display = ProbeConnection();
  int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(IgnoreXError);
  ~ProbeDisplay() {
    // X reports errors asynchronously. The sync makes pending ones arrive while IgnoreXError is
    // still installed; without it they would reach the previous handler.
    if (display != nullptr) XSync(display, False);
    XSetErrorHandler(previous);
  }
  ProbeDisplay() = default;
  ProbeDisplay(const ProbeDisplay&) = delete;
  ProbeDisplay& operator=(const ProbeDisplay&) = delete;
};

// Prefers the UTF-8 _NET_WM_NAME and falls back to the older WM_NAME when that is missing or
// empty. A window without either gives an empty string.
std::string WindowName(Display* d, Window w) {
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom net_name = XInternAtom(d, "_NET_WM_NAME", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, rest = 0;
  unsigned char* data = nullptr;
  std::string name;
  // The length counts 32-bit units, so at most 4096 bytes of the name are read.
  if (XGetWindowProperty(d, w, net_name, 0, 1024, False, utf8, &type, &format, &count, &rest,
                         &data) == Success &&
      data != nullptr && format == 8) {
    name.assign(reinterpret_cast<char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  if (name.empty()) {
    char* plain = nullptr;
    if (XFetchName(d, w, &plain) != 0 && plain != nullptr) {
      name = plain;
      XFree(plain);
    }
  }
  return name;
}

}  // namespace

// Runs a nested GTK loop until OnCloseRequest sets the flag. The window is not hidden on return,
// and the next call reuses it.
void ShowReportWindow(std::u16string_view text) {
  std::string utf8 = Utf16ToUtf8(text);
  if (!EnsureGtk()) {
    std::fprintf(stderr, "%s\n%s\n", std::string(kReportWindowTitle).c_str(), utf8.c_str());
    return;
  }
  ReportWindow& r = Report();
  if (r.window == nullptr) MakeWindow(r);
  gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(r.text)), utf8.c_str(), -1);

  GtkWindow* owner = ProgramWindow(r.window);
  // Set on each call because the owner can differ between reports; null removes an earlier one.
  gtk_window_set_transient_for(GTK_WINDOW(r.window), owner);
  gtk_window_set_modal(GTK_WINDOW(r.window), owner != nullptr);
  gtk_window_set_position(GTK_WINDOW(r.window),
                          owner != nullptr ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
  // Signal handler ids are above zero, so 0 can stand for "not connected".
  gulong owner_handler = 0;
  if (owner != nullptr) {
    owner_handler =
        g_signal_connect(owner, "delete-event", G_CALLBACK(OnCloseRequest), nullptr);
  }
  // Cleared before the loop, or the close of an earlier report would end this one at once.
  r.close_requested = false;
  gtk_widget_show_all(r.window);
  gtk_window_present(GTK_WINDOW(r.window));
  // The GDK window exists only once the widget is realised, which showing it does.
  GdkWindow* gdk_window = gtk_widget_get_window(r.window);
  if (gdk_window != nullptr && GDK_IS_X11_WINDOW(gdk_window)) {
    g_report_xid = gdk_x11_window_get_xid(gdk_window);
  }
  while (!r.close_requested) gtk_main_iteration_do(TRUE);
  g_report_xid = 0;
  // Without this, each further report would add another handler to the owner, and its later close
  // requests would still be swallowed here.
  if (owner_handler != 0) g_signal_handler_disconnect(owner, owner_handler);
}

unsigned long ReportWindowXid() { return g_report_xid; }

// Looks at direct children of the root only, in stacking order from the bottom up, and stops at
// the first match.
unsigned long FindTopLevelWindowByTitle(std::string_view title) {
  ProbeDisplay probe;
  if (probe.display == nullptr) return 0;
  Display* d = probe.display;
  Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
  unsigned int count = 0;
  unsigned long found = 0;
  if (XQueryTree(d, root, &root, &parent, &children, &count) != 0) {
    for (unsigned int i = 0; i < count && found == 0; ++i) {
      if (WindowName(d, children[i]) == title) found = children[i];
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

bool IsWindowViewable(unsigned long xid, int* width, int* height) {
  ProbeDisplay probe;
  if (probe.display == nullptr) return false;
  XWindowAttributes attributes;
  std::memset(&attributes, 0, sizeof attributes);
  // Fails for a window that has vanished; width and height are then left untouched.
  if (XGetWindowAttributes(probe.display, xid, &attributes) == 0) return false;
  if (width != nullptr) *width = attributes.width;
  if (height != nullptr) *height = attributes.height;
  return attributes.map_state == IsViewable;
}

// True means the event was handed to X, not that the window closed or even still exists.
bool SendWindowCloseRequest(unsigned long xid) {
  ProbeDisplay probe;
  if (probe.display == nullptr) return false;
  Display* d = probe.display;
  XEvent event;
  std::memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = xid;
  event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask X delivers the event to the client that created the window.
  Status sent = XSendEvent(d, xid, False, NoEventMask, &event);
  XFlush(d);
  return sent != 0;
}

}  // namespace platform
