// The program's window on GTK 3 and X11: a borderless top-level with one drawing area, whose own
// native X window (in a GLX visual) carries the OpenGL screen.
#include "platform/window.h"

#include <deque>
#include <vector>

#include <GL/glx.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/utf.h"
#include "platform/window_internal.h"

namespace platform {
namespace {

// A key and the menu id it raises. AddKeyboardShortcut keeps at most one entry for a key.
struct Shortcut {
  int32_t sdlKey;
  int32_t menuId;
};

// The state shared by the GTK callbacks, which receive no user data, and the public functions.
// CloseWindow resets what belongs to one window; started and idlePasses outlive it.
struct WindowState {
  int started = 0;  // 0 not tried, 1 running, -1 failed
  GtkWidget* window = nullptr;
  GtkWidget* area = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  std::u16string title;
  std::vector<Shortcut> shortcuts;
  std::deque<WindowEvent> queue;
  int32_t idlePasses = 0;  // Other results since the last NoEvent
};

WindowState& State() {
  static WindowState state;
  return state;
}

// GTK may keep sources pending all the time; a poll answers NoEvent after this many iterations in a
// row so that the frame loop's inner loop always ends.
constexpr int32_t kMaxIterationsPerPoll = 64;

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer) {
  State().queue.push_back({WindowEventType::CloseRequest, 0});
  return TRUE;  // the window stays until the program closes it
}

// A shortcut takes the key for itself: it queues a Menu event and the key is not noted as typed
// text. Other keys are passed on as characters when they produce one.
gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer) {
  int32_t key = SdlKeyFromGdkKeyval(event->keyval);
  for (const Shortcut& shortcut : State().shortcuts) {
    if (key != 0 && shortcut.sdlKey == key) {
      State().queue.push_back({WindowEventType::Menu, shortcut.menuId});
      return TRUE;
    }
  }
  guint32 code = gdk_keyval_to_unicode(event->keyval);
  // With Control or Mod1 (usually Alt) held the keyval still maps to a letter, so without this
  // test Ctrl+A would also type an "a".
  bool control = (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) != 0;
  // Leaves out control characters such as Enter (13) and Delete (127), and code points above
  // 0xFFFF, which would need two units while NoteCharacterTyped is given one.
  if (!control && code >= 32 && code != 127 && code <= 0xFFFF && !(code >= 0xD800 && code < 0xE000))
    NoteCharacterTyped(static_cast<char16_t>(code));
  return TRUE;
}

gboolean OnKeyRelease(GtkWidget*, GdkEventKey* event, gpointer) {
  int32_t key = SdlKeyFromGdkKeyval(event->keyval);
  // Zero means the keyval has no SDL key. The release of a shortcut key is noted too, although its
  // press was not passed on.
  if (key != 0) NoteKeyReleased(key);
  return TRUE;
}

gboolean OnButton(GtkWidget*, GdkEventButton* event, gpointer) {
  // GDK sends extra double and triple click events on top of the plain presses; ignoring them
  // keeps a double click at two presses.
  if (event->type == GDK_BUTTON_PRESS || event->type == GDK_BUTTON_RELEASE) {
    if (event->button >= 1 && event->button <= 3)
      NoteMouseButton(static_cast<int32_t>(event->button), event->type == GDK_BUTTON_PRESS);
    // The position is updated for buttons above 3 as well, even though the button itself is not
    // noted.
    NoteMouseMoved(static_cast<int32_t>(event->x), static_cast<int32_t>(event->y));
  }
  return TRUE;
}

gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer) {
  NoteMouseMoved(static_cast<int32_t>(event->x), static_cast<int32_t>(event->y));
  return TRUE;
}

gboolean OnDraw(GtkWidget*, cairo_t*, gpointer) { return TRUE; }  // the GL screen draws it

// A TrueColor visual with a double-buffered RGBA GLX configuration, or nullptr.
GdkVisual* GlVisual() {
  Display* display = WindowXDisplay();
  if (!display) return nullptr;
  const int wanted[] = {GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                        GLX_DOUBLEBUFFER, True, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8,
                        GLX_BLUE_SIZE, 8, GLX_X_VISUAL_TYPE, GLX_TRUE_COLOR, None};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), wanted, &count);
  GdkVisual* visual = nullptr;
  GdkScreen* screen = gdk_screen_get_default();
  for (int i = 0; i < count && !visual; ++i) {
    XVisualInfo* info = glXGetVisualFromFBConfig(display, configs[i]);
    // Configurations come best first, and the first one with depth 24 wins. A 32-bit visual would
    // carry alpha, which a compositor could use to blend the window with the desktop.
    if (info && info->depth == 24) visual = gdk_x11_screen_lookup_visual(screen, info->visualid);
    // The info is freed on every pass, chosen or not. The GdkVisual belongs to GDK and needs no
    // release by the caller.
    if (info) XFree(info);
  }
  if (configs) XFree(configs);
  return visual;
}

// IsViewable is stronger than mapped: all ancestors must be mapped too.
bool Viewable(Window xid) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(WindowXDisplay(), xid, &attributes) &&
         attributes.map_state == IsViewable;
}

// Runs GTK until the window's X windows are viewable, at most about two seconds.
void WaitUntilMapped(WindowState& s) {
  Window top = static_cast<Window>(WindowXid());
  Window area = static_cast<Window>(DrawingAreaXid());
  uint64_t start = NowMs();
  // Both windows must be viewable, since the GL surface is the inner one. Mapping needs GTK to
  // handle events, hence the loop inside. Running out of time is not reported, and OpenWindow
  // still returns true.
  while (NowMs() - start < 2000 && !(Viewable(top) && Viewable(area))) {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    XSync(WindowXDisplay(), False);
    SleepMs(2);
  }
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  // This also drops events that were pushed with PushWindowEvent before the window was opened.
  s.queue.clear();  // nothing that happened while opening is the program's event
}

}  // namespace

// ---- Window system ---------------------------------------------------------------------------

bool StartWindowSystem() {
  WindowState& s = State();
  // The first result is kept, so a failed start is not tried again. The backend and locale calls
  // must come before gtk_init_check, because they have no effect on a GTK that is already
  // initialised.
  if (s.started == 0) {
    gdk_set_allowed_backends("x11");
    gtk_disable_setlocale();  // numbers are never read through the C locale
    s.started = gtk_init_check(nullptr, nullptr) ? 1 : -1;
  }
  return s.started == 1;
}

bool WindowSystemStarted() { return State().started == 1; }

Display* WindowXDisplay() {
  if (!WindowSystemStarted()) return nullptr;
  GdkDisplay* display = gdk_display_get_default();
  return display ? gdk_x11_display_get_xdisplay(display) : nullptr;
}

GtkWidget* WindowGtkWidget() { return State().window; }

// ---- Window 0 --------------------------------------------------------------------------------

bool OpenWindow(int32_t width, int32_t height, std::u16string_view title) {
  // Comes before the argument check, so a call with a bad size still closes the window that was
  // open.
  CloseWindow();
  WindowState& s = State();
  if (!WindowSystemStarted() || width < 1 || height < 1) return false;
  s.title = std::u16string(title);
  s.width = width;
  s.height = height;

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  std::string titleUtf8 = Utf16ToUtf8(title);
  gtk_window_set_title(GTK_WINDOW(window), titleUtf8.c_str());
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  // An X window's visual is fixed when it is created, so this must precede realizing. The drawing
  // area takes the visual from its parent. Without a match GTK's default visual stays.
  if (GdkVisual* visual = GlVisual()) gtk_widget_set_visual(window, visual);

  GtkWidget* area = gtk_drawing_area_new();
  gtk_widget_set_size_request(area, width, height);
  gtk_widget_set_app_paintable(area, TRUE);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_widget_set_double_buffered(area, FALSE);  // GTK must not paint over the GL frames
  G_GNUC_END_IGNORE_DEPRECATIONS
  gtk_widget_add_events(area, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK |
                                  GDK_BUTTON_RELEASE_MASK);
  gtk_container_add(GTK_CONTAINER(window), area);

  // Keys are taken at the top-level, which holds the keyboard focus; pointer events are taken at
  // the area, so their coordinates are already drawing-area pixels.
  g_signal_connect(window, "delete-event", G_CALLBACK(OnDelete), nullptr);
  g_signal_connect(window, "key-press-event", G_CALLBACK(OnKeyPress), nullptr);
  g_signal_connect(window, "key-release-event", G_CALLBACK(OnKeyRelease), nullptr);
  g_signal_connect(area, "button-press-event", G_CALLBACK(OnButton), nullptr);
  g_signal_connect(area, "button-release-event", G_CALLBACK(OnButton), nullptr);
  g_signal_connect(area, "motion-notify-event", G_CALLBACK(OnMotion), nullptr);
  g_signal_connect(area, "draw", G_CALLBACK(OnDraw), nullptr);

  // Stored before the wait because WaitUntilMapped finds both X windows through WindowXid and
  // DrawingAreaXid, which read this state.
  s.window = window;
  s.area = area;
  // Realizing creates the GdkWindow that the next call needs; until then the widget has none.
  gtk_widget_realize(area);
  gdk_window_ensure_native(gtk_widget_get_window(area));  // the GL surface needs its own X window
  gtk_widget_show_all(window);
  gtk_window_present(GTK_WINDOW(window));
  WaitUntilMapped(s);
  // Done after the wait, since the callbacks may already have noted keys or pointer moves while
  // GTK ran.
  ResetInput();
  return true;
}

void CloseWindow() {
  WindowState& s = State();
  if (!s.window) return;
  // The screen draws into the area's X window, so it is closed before that window is destroyed. A
  // screen that is recording is left open.
  if (ScreenIsOpen() && !ScreenIsRecording()) CloseScreen();
  gtk_widget_destroy(s.window);
  s.window = nullptr;
  s.area = nullptr;
  s.width = 0;
  s.height = 0;
  s.title.clear();
  s.shortcuts.clear();
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  // Cleared after GTK has run its remaining events, so that nothing from the old window shows up
  // in a later poll.
  s.queue.clear();
}

bool WindowIsOpen() { return State().window != nullptr; }

void MinimizeWindow() {
  if (State().window) gtk_window_iconify(GTK_WINDOW(State().window));
}

std::u16string WindowTitle() { return State().title; }
int32_t WindowWidth() { return State().width; }
int32_t WindowHeight() { return State().height; }

bool AddKeyboardShortcut(int32_t sdlKey, int32_t menuId) {
  WindowState& s = State();
  // Zero is refused because OnKeyPress uses it for a key without an SDL symbol. Shortcuts end with
  // the window, so they must be added again after each OpenWindow.
  if (!s.window || sdlKey <= 0) return false;
  for (Shortcut& shortcut : s.shortcuts) {
    if (shortcut.sdlKey == sdlKey) {
      shortcut.menuId = menuId;
      return true;
    }
  }
  s.shortcuts.push_back({sdlKey, menuId});
  return true;
}

uint64_t WindowXid() {
  GtkWidget* window = State().window;
  // A widget has no GdkWindow before it is realized, so the id is 0 then as well.
  if (!window || !gtk_widget_get_window(window)) return 0;
  return gdk_x11_window_get_xid(gtk_widget_get_window(window));
}

uint64_t DrawingAreaXid() {
  GtkWidget* area = State().area;
  if (!area || !gtk_widget_get_window(area)) return 0;
  return gdk_x11_window_get_xid(gtk_widget_get_window(area));
}

bool QueryPointer(int32_t& x, int32_t& y) {
  GtkWidget* area = State().area;
  if (!area || !gtk_widget_get_window(area)) return false;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return false;
  gint px = 0, py = 0;
  // The position is relative to the area and not clipped to it: a pointer left of or above the
  // window gives negative values.
  gdk_window_get_device_position(gtk_widget_get_window(area), pointer, &px, &py, nullptr);
  x = px;
  y = py;
  return true;
}

// ---- Events ----------------------------------------------------------------------------------

WindowEvent PollWindowEvent() {
  WindowState& s = State();
  // Queued events go first, and GTK runs only when the queue is empty. One iteration may queue
  // several events; the first is returned now and the rest by the next polls.
  if (s.queue.empty() && WindowSystemStarted() && s.idlePasses < kMaxIterationsPerPoll &&
      gtk_events_pending()) {
    gtk_main_iteration_do(FALSE);
    if (s.queue.empty()) {
      // After 64 Other results the next poll on an empty queue answers NoEvent even if GTK still
      // has work, and the count starts again. Real events in between do not reset it.
      ++s.idlePasses;
      return {WindowEventType::Other, 0};
    }
  }
  if (s.queue.empty()) {
    s.idlePasses = 0;
    return {WindowEventType::NoEvent, 0};
  }
  WindowEvent event = s.queue.front();
  s.queue.pop_front();
  return event;
}

void PushWindowEvent(WindowEvent event) { State().queue.push_back(event); }

// ---- Desktop ---------------------------------------------------------------------------------

namespace {
GdkMonitor* MonitorAt(int32_t index) {
  if (!WindowSystemStarted() || index < 0) return nullptr;
  // GDK answers null for an index past the last monitor, which the callers turn into 0.
  return gdk_display_get_monitor(gdk_display_get_default(), index);
}
}  // namespace

int32_t MonitorCount() {
  if (!WindowSystemStarted()) return 0;
  return gdk_display_get_n_monitors(gdk_display_get_default());
}

int32_t MonitorWidth(int32_t index) {
  GdkMonitor* monitor = MonitorAt(index);
  if (!monitor) return 0;
  GdkRectangle area;
  // GDK measures in application pixels: a monitor 3840 pixels wide at scale 2 reports 1920.
  gdk_monitor_get_geometry(monitor, &area);
  return area.width;
}

int32_t MonitorHeight(int32_t index) {
  GdkMonitor* monitor = MonitorAt(index);
  if (!monitor) return 0;
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  return area.height;
}

int32_t DoubleClickTimeMs() {
  if (!WindowSystemStarted()) return 0;
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return 0;
  gint time = 0;
  // The property list must end with a null. The value stays 0 if the property is not delivered.
  g_object_get(settings, "gtk-double-click-time", &time, nullptr);
  return time > 0 ? time : 0;
}

}  // namespace platform
