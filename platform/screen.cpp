// The screen: the OpenGL screen on the window's drawing area through GLX, and the recording
// screen for tests. Quads are gathered into batches of one texture, blend mode and filter and
// sent with one draw call each.
#include "platform/screen.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <GL/gl.h>
#include <GL/glx.h>

#include "platform/window.h"
#include "platform/window_internal.h"

namespace platform {
namespace {

enum class ScreenKind { Closed, Recording, OpenGl };

// What is known about an image's GL texture. Name 0 means not created yet, and changes holds the
// image's change count at the last upload.
struct Texture {
  GLuint name = 0;
  uint32_t changes = 0;
  bool linear = false;
};

// Quads waiting for one draw call. The three arrays run in parallel with four vertices per quad,
// so they must grow and be cleared together.
struct Batch {
  ImageHandle image = 0;
  std::vector<float> positions;  // x, y per vertex
  std::vector<float> texture;    // s*w, t*w, 0, w per vertex: perspective-correct sampling
  std::vector<uint8_t> colours;  // r, g, b, a per vertex
  size_t quads = 0;
};

// The single state behind all functions here. What was recorded outlives CloseScreen and is reset
// by UseRecordingScreen.
struct ScreenState {
  ScreenKind kind = ScreenKind::Closed;
  int32_t width = 0;
  int32_t height = 0;
  // Indices into kBlendFactors: 6 and 7 are source alpha and one minus source alpha, ordinary
  // transparency.
  int32_t blendSource = 6;
  int32_t blendDestination = 7;
  bool linear = false;
  // Recording screen.
  std::vector<RecordedQuad> recorded;
  uint32_t clearColour = 0;
  int32_t clears = 0;
  int32_t presents = 0;
  // OpenGL screen.
  Display* display = nullptr;
  GLXDrawable drawable = 0;
  GLXContext context = nullptr;
  std::unordered_map<ImageHandle, Texture> textures;
  Batch batch;
  int32_t batches = 0;
  int32_t quads = 0;
  int32_t presentsSinceSweep = 0;
};

ScreenState& State() {
  static ScreenState state;
  return state;
}

// A blend factor's number is used directly as the index, so the order matters; the assertion below
// checks only the length.
constexpr GLenum kBlendFactors[] = {
    GL_ZERO,      GL_ONE,       GL_SRC_COLOR,           GL_ONE_MINUS_SRC_COLOR,
    GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
    GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA};
static_assert(std::size(kBlendFactors) == static_cast<size_t>(BlendFactor::_COUNT));

bool ValidFactor(int32_t factor) {
  return factor >= 0 && factor < static_cast<int32_t>(BlendFactor::_COUNT);
}

// ---- OpenGL screen ---------------------------------------------------------------------------

// Deletes the textures of images that no longer exist.
void SweepTextures(ScreenState& s) {
  // Needs the GL context to be current. erase returns the next entry, so the loop only steps
  // forward itself when it keeps one.
  for (auto it = s.textures.begin(); it != s.textures.end();) {
    if (ImageExists(it->first)) {
      ++it;
    } else {
      glDeleteTextures(1, &it->second.name);
      it = s.textures.erase(it);
    }
  }
}

// Binds the image's texture, uploading its pixels when they are new or changed.
bool BindTexture(ScreenState& s, ImageHandle image) {
  // An image may be deleted after its quads were queued; FlushBatch then drops them.
  if (!ImageExists(image)) return false;
  // A first lookup inserts an entry with name 0, which marks the texture as fresh.
  Texture& texture = s.textures[image];
  bool fresh = texture.name == 0;
  if (fresh) {
    glGenTextures(1, &texture.name);
    glBindTexture(GL_TEXTURE_2D, texture.name);
    // Without clamping, linear filtering at a border would mix in pixels from the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  } else {
    glBindTexture(GL_TEXTURE_2D, texture.name);
  }
  if (fresh || texture.changes != ImageChangeCount(image)) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, ImageWidth(image), ImageHeight(image), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, ImagePixels(image).data());
    texture.changes = ImageChangeCount(image);
  }
  // GL keeps the filter per texture, so it is brought up to date at each bind. A fresh texture
  // needs it even for nearest, because GL's default minifying filter expects mipmaps that are not
  // uploaded here.
  if (fresh || texture.linear != s.linear) {
    GLint filter = s.linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    texture.linear = s.linear;
  }
  return true;
}

// Sends the waiting quads and empties the batch. It has to run before a change of image, blend
// mode or filter, because the queued quads belong to the old setting.
void FlushBatch(ScreenState& s) {
  Batch& b = s.batch;
  if (b.quads == 0) return;
  if (BindTexture(s, b.image)) {
    glVertexPointer(2, GL_FLOAT, 0, b.positions.data());
    glTexCoordPointer(4, GL_FLOAT, 0, b.texture.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, b.colours.data());
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(b.quads * 4));
    ++s.batches;
  }
  // GL reads the arrays during the draw call, so they can be emptied right after it; clear keeps
  // their memory for the next batch.
  b.positions.clear();
  b.texture.clear();
  b.colours.clear();
  b.quads = 0;
}

void ApplyBlend(const ScreenState& s) {
  if (s.blendSource < 0) return;
  glBlendFunc(kBlendFactors[s.blendSource], kBlendFactors[s.blendDestination]);
}

// A double-buffered RGBA frame buffer configuration for the drawable's visual.
GLXFBConfig ConfigForVisual(Display* display, VisualID visual) {
  int count = 0;
  const int wanted[] = {GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                        GLX_DOUBLEBUFFER, True, None};
  GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), wanted, &count);
  GLXFBConfig chosen = nullptr;
  for (int i = 0; i < count && !chosen; ++i) {
    XVisualInfo* info = glXGetVisualFromFBConfig(display, configs[i]);
    if (info && info->visualid == visual) chosen = configs[i];
    if (info) XFree(info);
  }
  // Frees the array only; the chosen configuration handle stays usable.
  if (configs) XFree(configs);
  return chosen;
}

// Asks for swaps that wait for one vertical retrace. The MESA call names no drawable and acts on
// the current context, so this must follow glXMakeCurrent.
void SetSwapInterval(Display* display, GLXDrawable drawable) {
  using SwapExt = void (*)(Display*, GLXDrawable, int);
  using SwapMesa = int (*)(unsigned);
  if (auto ext = reinterpret_cast<SwapExt>(
          glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT")))) {
    ext(display, drawable, 1);
  } else if (auto mesa = reinterpret_cast<SwapMesa>(glXGetProcAddressARB(
                 reinterpret_cast<const GLubyte*>("glXSwapIntervalMESA")))) {
    mesa(1);
  }
}

}  // namespace

// ---- Opening and closing ---------------------------------------------------------------------

bool OpenScreen(int32_t width, int32_t height) {
  // The previous screen goes first, so a failure further down leaves the screen closed. The state
  // is filled in only after the context has become current.
  CloseScreen();
  ScreenState& s = State();
  Display* display = WindowXDisplay();
  Window xid = static_cast<Window>(DrawingAreaXid());
  if (!display || !xid || width < 1 || height < 1) return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, xid, &attributes)) return false;
  GLXFBConfig config = ConfigForVisual(display, XVisualIDFromVisual(attributes.visual));
  if (!config) return false;
  GLXContext context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
  if (!context) return false;
  if (!glXMakeCurrent(display, xid, context)) {
    glXDestroyContext(display, context);
    return false;
  }
  s.kind = ScreenKind::OpenGl;
  s.display = display;
  s.drawable = xid;
  s.context = context;
  s.width = width;
  s.height = height;
  s.blendSource = 6;
  s.blendDestination = 7;
  s.linear = false;
  s.batches = 0;
  s.quads = 0;
  SetSwapInterval(display, xid);

  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // One unit is one pixel, with (0, 0) at the top left and y growing downwards.
  glOrtho(0, width, height, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  ApplyBlend(s);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  // The texture colour is multiplied by the vertex colour, so a white opaque vertex leaves the
  // image unchanged.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  return true;
}

// Needs neither a window nor GL. Negative sizes become 0, and earlier recordings and counts are
// dropped.
void UseRecordingScreen(int32_t width, int32_t height) {
  CloseScreen();
  ScreenState& s = State();
  s.kind = ScreenKind::Recording;
  s.width = std::max(width, 0);
  s.height = std::max(height, 0);
  s.blendSource = 6;
  s.blendDestination = 7;
  s.linear = false;
  s.recorded.clear();
  s.clearColour = 0;
  s.clears = 0;
  s.presents = 0;
}

// Can be called when nothing is open. Textures are deleted while their context is still current,
// then the context is released and destroyed.
void CloseScreen() {
  ScreenState& s = State();
  if (s.kind == ScreenKind::OpenGl) {
    // Quads still waiting are discarded, not drawn.
    s.batch = Batch();
    for (auto& [image, texture] : s.textures) glDeleteTextures(1, &texture.name);
    s.textures.clear();
    glXMakeCurrent(s.display, None, nullptr);
    glXDestroyContext(s.display, s.context);
    s.context = nullptr;
    s.display = nullptr;
    s.drawable = 0;
  }
  s.kind = ScreenKind::Closed;
  s.width = 0;
  s.height = 0;
}

bool ScreenIsOpen() { return State().kind != ScreenKind::Closed; }
bool ScreenIsRecording() { return State().kind == ScreenKind::Recording; }
int32_t ScreenWidth() { return State().width; }
int32_t ScreenHeight() { return State().height; }

// ---- Drawing ---------------------------------------------------------------------------------

void ClearScreen(uint32_t color) {
  ScreenState& s = State();
  if (s.kind == ScreenKind::Recording) {
    // Only the 24 colour bits are kept, so a set top byte does not show in RecordedClearColor.
    s.clearColour = color & 0xFFFFFFu;
    ++s.clears;
  } else if (s.kind == ScreenKind::OpenGl) {
    // Queued quads are sent first, or they would later land on top of the cleared screen.
    FlushBatch(s);
    // Red is the lowest byte: 0x0000FF clears to pure red.
    glClearColor((color & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f,
                 ((color >> 16) & 0xFF) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
}

// An invalid factor leaves the current mode as it is, and setting the same mode again does not
// break the batch.
void SetBlendMode(int32_t source, int32_t destination) {
  ScreenState& s = State();
  if (!ValidFactor(source) || !ValidFactor(destination)) return;
  if (source == s.blendSource && destination == s.blendDestination) return;
  if (s.kind == ScreenKind::OpenGl) FlushBatch(s);
  s.blendSource = source;
  s.blendDestination = destination;
  if (s.kind == ScreenKind::OpenGl) ApplyBlend(s);
}

void SetTextureFilter(bool linear) {
  ScreenState& s = State();
  if (linear == s.linear) return;
  if (s.kind == ScreenKind::OpenGl) FlushBatch(s);
  // Nothing is sent to GL here; BindTexture applies the filter at the next flush.
  s.linear = linear;
}

// The recording screen stores the arguments as given together with the current modes. The OpenGL
// screen only queues the quad, which reaches GL at a later flush.
void DrawQuad(ImageHandle image, SourceRect source, const QuadCorners& corners, int64_t tint) {
  ScreenState& s = State();
  if (s.kind == ScreenKind::Recording) {
    s.recorded.push_back(
        {image, source, corners, tint, s.blendSource, s.blendDestination, s.linear});
    return;
  }
  if (s.kind != ScreenKind::OpenGl) return;
  int32_t textureWidth = ImageWidth(image), textureHeight = ImageHeight(image);
  // An image without a size draws nothing; it would also divide by zero below.
  if (textureWidth <= 0 || textureHeight <= 0) return;
  // A batch holds one texture, so another image sends the waiting quads first, which also keeps
  // the drawing order.
  if (s.batch.image != image) FlushBatch(s);
  Batch& b = s.batch;
  b.image = image;
  uint8_t r = 255, g = 255, bl = 255, a = 255;
  if (tint != kNoTint) {
    // Red is the lowest byte and alpha the highest: 0x80FF0000 gives red 0, green 0, blue 255,
    // alpha 128.
    r = static_cast<uint8_t>(tint & 0xFF);
    g = static_cast<uint8_t>((tint >> 8) & 0xFF);
    bl = static_cast<uint8_t>((tint >> 16) & 0xFF);
    a = static_cast<uint8_t>((tint >> 24) & 0xFF);
  }
  // Pixels become fractions of the texture: X 16 and Width 16 in an image 64 wide give 0.25 to
  // 0.5.
  float u0 = static_cast<float>(source.X) / textureWidth;
  float v0 = static_cast<float>(source.Y) / textureHeight;
  // Added in 64 bits, since X plus Width could overflow 32.
  float u1 = static_cast<float>(int64_t{source.X} + source.Width) / textureWidth;
  float v1 = static_cast<float>(int64_t{source.Y} + source.Height) / textureHeight;
  const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  for (int i = 0; i < 4; ++i) {
    // A zero, negative or non-finite W falls back to 1, which means no perspective at that corner.
    float w = corners[i].W > 0.0f && std::isfinite(corners[i].W) ? corners[i].W : 1.0f;
    b.positions.insert(b.positions.end(), {corners[i].X, corners[i].Y});
    // GL interpolates these and divides by the last one at each pixel. A u of 0.5 with W 2 is
    // stored as 1.0 and 2, and dividing gives 0.5 again.
    b.texture.insert(b.texture.end(), {uv[i][0] * w, uv[i][1] * w, 0.0f, w});
    b.colours.insert(b.colours.end(), {r, g, bl, a});
  }
  ++b.quads;
  ++s.quads;
}

void DrawImageScaled(ImageHandle image, float x, float y, float width, float height,
                     int32_t alpha) {
  // Clockwise from the top left, the order in which DrawQuad assigns texture corners.
  QuadCorners corners{{{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}}};
  DrawQuad(image, SourceRect{0, 0, ImageWidth(image), ImageHeight(image)}, corners,
           AlphaTint(alpha));
}

// The rectangle must lie wholly on the screen; otherwise, or when no image can be made, the result
// is 0. The sums are widened so that large values cannot wrap past the check.
ImageHandle GrabScreen(int32_t x, int32_t y, int32_t width, int32_t height) {
  ScreenState& s = State();
  if (s.kind == ScreenKind::Closed || x < 0 || y < 0 || width < 1 || height < 1 ||
      int64_t{x} + width > s.width || int64_t{y} + height > s.height)
    return 0;
  ImageHandle image = CreateImage(width, height);
  if (!image) return 0;
  if (s.kind == ScreenKind::Recording) {
    // A recording has no pixels, so the grab shows the last clear colour and none of the quads.
    FillImageRect(image, 0, 0, width, height, s.clearColour | 0xFF000000u);
    return image;
  }
  // Quads still queued are not in the back buffer yet and would be absent from the picture.
  FlushBatch(s);
  std::vector<uint32_t> rows(static_cast<size_t>(width) * height);
  // The frame being drawn is in the back buffer, whose content is undefined after a swap, so a
  // grab belongs before PresentScreen.
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // GL measures y from the bottom: on a screen 600 high, y 100 with height 50 reads from 450.
  glReadPixels(x, s.height - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  std::span<uint32_t> pixels = WriteImagePixels(image);
  for (int32_t row = 0; row < height; ++row)  // GL counts rows from the bottom
    std::copy_n(rows.begin() + static_cast<size_t>(height - 1 - row) * width, width,
                pixels.begin() + static_cast<size_t>(row) * width);
  for (uint32_t& pixel : pixels) pixel |= 0xFF000000u;  // a screenshot is opaque
  return image;
}

void PresentScreen() {
  ScreenState& s = State();
  if (s.kind == ScreenKind::Recording) {
    ++s.presents;
  } else if (s.kind == ScreenKind::OpenGl) {
    FlushBatch(s);
    glXSwapBuffers(s.display, s.drawable);
    // Textures are swept every 60 presents, or at once when they outnumber the live images,
    // because then at least one belongs to a deleted image.
    if (++s.presentsSinceSweep >= 60 || s.textures.size() > static_cast<size_t>(CountImages())) {
      SweepTextures(s);
      s.presentsSinceSweep = 0;
    }
  }
}

// ---- Recording screen ------------------------------------------------------------------------

const std::vector<RecordedQuad>& RecordedQuads() { return State().recorded; }
// Drops the quads only; the clear and present counts go on.
void ForgetRecordedQuads() { State().recorded.clear(); }
uint32_t RecordedClearColor() { return State().clearColour; }
int32_t RecordedClearCount() { return State().clears; }
int32_t RecordedPresentCount() { return State().presents; }

// Both counts run from OpenScreen, not per frame. Quads count when queued and batches when drawn,
// so the quad count can be ahead until the next flush.
int32_t ScreenBatchCount() { return State().batches; }
int32_t ScreenQuadCount() { return State().quads; }

}  // namespace platform
