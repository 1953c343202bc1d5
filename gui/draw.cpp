// Control drawing: the tree walk and the four kinds of draw element.
#include "gui/draw.h"

#include "gui/controls.h"
#include "gui/design_resources.h"
#include "gui/engine.h"
#include "gui/sprite.h"
#include "gui/text_object.h"
#include "platform/image.h"
#include "platform/screen.h"
#include "script/builtins_compute.h"
#include "script/conversions.h"
#include "script/script.h"

namespace gui {
namespace {

constexpr float kDepth = -200.0f;  // everything the program draws lies at this depth

int32_t Round(float value) { return script::IntegerFromFloat(value); }

// Terms evaluated against the control being drawn; an absent term reads as 0.
struct Terms {
  Control& c;
  int32_t Int(Term t) const { return t != nullptr ? script::EvaluateScriptInt(t, c.Frame) : 0; }
  float Float(Term t) const {
    return t != nullptr ? script::EvaluateScriptFloat(t, c.Frame) : 0.0f;
  }
  std::u16string Text(Term t) const {
    return t != nullptr ? script::EvaluateScriptString(t, c.Frame) : std::u16string();
  }
  void Run(Term t) const {
    if (t != nullptr) script::ExecuteScript(t, c.Frame);
  }
};

int64_t TintOf(int32_t color, int32_t alpha) {
  return int64_t(uint32_t(color) & 0xFFFFFFu) | (int64_t(uint32_t(alpha) & 0xFFu) << 24);
}

// Kind 0: the resource's own sprite, tinted, sized, optionally with borders and a source
// rectangle for this drawing only (both put back afterwards; tint and size are not).
void DrawGraphic(const DrawElement& e, const Terms& t, int32_t px, int32_t py) {
  const int32_t x = script::WrapAdd(px, t.Int(e.X)), y = script::WrapAdd(py, t.Int(e.Y));
  int32_t width = t.Int(e.Width);
  const int32_t height = t.Int(e.Height);
  const int32_t color = t.Int(e.Color), alpha = t.Int(e.Transparency);
  const GraphicResource* r = e.GraphicSource;
  if (r == nullptr || r->SpriteCopy == 0) return;  // no usable resource: nothing to draw
  const SpriteId sprite = r->SpriteCopy;
  if (width == -1) width = r->Width;  // the default width: the resource's own
  SetSpriteColor(sprite, TintOf(color, alpha), 0);
  SetSpriteSize(sprite, float(width), float(height));
  const bool borders = (e.Flags & kDrawBorders) != 0, clip = (e.Flags & kDrawClip) != 0;
  if (borders) {
    const int32_t top = t.Int(e.Top), right = t.Int(e.Right);
    const int32_t bottom = t.Int(e.Bottom), left = t.Int(e.Left);
    SetSpriteBorders(sprite, float(top), float(right), float(bottom), float(left), 0);
  }
  if (clip) {
    const int32_t cw = t.Int(e.ClipWidth), ch = t.Int(e.ClipHeight);
    const int32_t cx = t.Int(e.ClipX), cy = t.Int(e.ClipY);
    SetSpriteClip(sprite, float(cx), float(cy), float(cw), float(ch), 0);
  }
  DisplaySprite(sprite, float(x), float(y), kDepth);
  if (clip) {
    SetSpriteClip(sprite, float(r->X), float(r->Y), float(r->Width), float(r->Height), 0);
  }
  if (borders) {
    SetSpriteBorders(sprite, float(r->Top), float(r->Right), float(r->Bottom), float(r->Left),
                     0);
  }
}

// Kind 1: the typeface's own text object; spacing and clip hold for this drawing only. An
// undefined typeface has no object (0 would be the shell's numbered text object 0): its terms
// run, nothing is drawn.
void DrawTypeface(const DrawElement& e, const Terms& t, int32_t px, int32_t py) {
  const TextObjectId object =
      e.TypefaceSource != nullptr ? e.TypefaceSource->TextObjectCopy : 0;
  const float letterSpace = t.Float(e.LetterSpace), wrapWidth = t.Float(e.WordWrapWidth);
  const std::u16string text = t.Text(e.Text);
  const float size = t.Float(e.Size), italic = t.Float(e.Italic);
  const int32_t x = script::WrapAdd(px, t.Int(e.X)), y = script::WrapAdd(py, t.Int(e.Y));
  const int32_t color = t.Int(e.Color), alpha = t.Int(e.Transparency);
  const float alignV = t.Float(e.AlignV), alignH = t.Float(e.AlignH);
  const bool clip = (e.Flags & kDrawClip) != 0;
  int32_t cx = 0, cy = 0, cw = 0, ch = 0;
  if (clip) {
    cx = t.Int(e.ClipX);
    cy = t.Int(e.ClipY);
    cw = t.Int(e.ClipWidth);
    ch = t.Int(e.ClipHeight);
  }
  if (object == 0) return;
  SetTextSpacing(object, letterSpace, kTextDefault);
  SetTextWrapWidth(object, wrapWidth);
  SetTextAlign(object, alignH, alignV);
  if (clip) {
    SetTextClip(object, float(script::WrapAdd(px, cx)), float(script::WrapAdd(py, cy)),
                float(cw), float(ch));
  }
  DrawText(object, float(x), float(y), text, alpha, color, size, italic);
  if (clip) SetTextClip(object, 0.0f, 0.0f, 0.0f, 0.0f);
  SetTextSpacing(object, 0.0f, kTextDefault);
}

// Kind 2: a sprite the application prepared, drawn where the element says with its alpha; the
// sprite itself is left as it is (a copy of its record is drawn).
void DrawSprite3D(const DrawElement& e, const Terms& t, int32_t px, int32_t py) {
  const int32_t x = script::WrapAdd(px, t.Int(e.X)), y = script::WrapAdd(py, t.Int(e.Y));
  const int32_t source = t.Int(e.DrawSource);
  const int32_t alpha = t.Int(e.Transparency);
  const Sprite* sprite = source >= 0 ? SpriteByNumber(source) : nullptr;
  if (sprite == nullptr) return;
  Sprite placed = *sprite;
  placed.X = float(x);
  placed.Y = float(y);
  placed.Z = kDepth;
  for (SpriteFrame& frame : placed.Frames) {
    const int32_t rgb = frame.Color == -1 ? 0xFFFFFF : int32_t(frame.Color & 0xFFFFFF);
    frame.Color = TintOf(rgb, alpha);
    DrawSpriteFrame(placed, frame);
  }
}

// Kind 3: a whole image scaled to the element's size; -1 on one side keeps the aspect ratio,
// on both the image's own size.
void DrawImage(const DrawElement& e, const Terms& t, int32_t px, int32_t py) {
  const int32_t image = t.Int(e.DrawSource);
  int64_t w = t.Int(e.Width), h = t.Int(e.Height);
  const int32_t x = script::WrapAdd(px, t.Int(e.X));
  const float alignH = t.Float(e.AlignH);
  const int32_t y = script::WrapAdd(py, t.Int(e.Y));
  const float alignV = t.Float(e.AlignV);
  const int32_t alpha = t.Int(e.Transparency);
  if (image < 0 || !platform::ImageExists(image)) return;
  const int64_t iw = platform::ImageWidth(image), ih = platform::ImageHeight(image);
  if (w == -1 && h == -1) {
    w = iw;
    h = ih;
  } else if (w == -1) {
    w = iw * h / ih;
  } else if (h == -1) {
    h = ih * w / iw;
  }
  const float left = float(Round(float(x) - alignH * float(w)));
  const float top = float(Round(float(y) - alignV * float(h)));
  platform::DrawImageScaled(image, left, top, float(w), float(h), alpha);
}

void DrawElementOnce(const DrawElement& e, const Terms& t, int32_t px, int32_t py) {
  switch (e.Kind) {
    case DrawKind::Graphic: DrawGraphic(e, t, px, py); break;
    case DrawKind::Typeface: DrawTypeface(e, t, px, py); break;
    case DrawKind::Sprite3D: DrawSprite3D(e, t, px, py); break;
    case DrawKind::Image: DrawImage(e, t, px, py); break;
  }
}

// An element's loop: Begin once, then drawn while Condition holds, Iteration after each drawing;
// without Iteration it is drawn once.
void DrawElementLoop(const DrawElement& e, const Terms& t, int32_t px, int32_t py) {
  t.Run(e.Begin);
  for (int32_t pass = 0; pass < kMaxElementPasses; ++pass) {
    if (e.Condition != nullptr && t.Int(e.Condition) == 0) return;
    DrawElementOnce(e, t, px, py);
    if (e.Iteration == nullptr) return;
    t.Run(e.Iteration);
  }
}

void SetItemSlot(Control& item, int32_t index) {
  const int32_t slot = item.Type->ItemSlot;
  if (slot == 0 || item.Frame == nullptr || slot >= item.Frame->Size()) return;
  script::ValueSlot& s = item.Frame->Slot(slot);
  if (s.type == script::ValueType::Integer) s.integer = index;
}

}  // namespace

int32_t DrawAllControls() {
  GuiEngine& gui = Gui();
  if (gui.RootList != nullptr) {
    for (size_t i = 0; i < gui.RootList->Members.size(); ++i) {
      DrawControl(*gui.RootList->Members[i], 0, 0);
    }
  }
  if (gui.ToolTipControl.Type != nullptr) DrawControl(gui.ToolTipControl, 0, 0);
  return 0;
}

int32_t DrawControl(Control& control, int32_t parentX, int32_t parentY) {
  GuiEngine& gui = Gui();
  gui.CurrentControl = &control;
  gui.ParentX = parentX;
  gui.ParentY = parentY;
  if (control.Hidden != 0 || control.Type == nullptr) return 0;
  const ControlType& type = *control.Type;
  const Terms t{control};
  t.Run(type.EvaluateTerm);
  if (type.ConditionTerm != nullptr && t.Int(type.ConditionTerm) == 0) return 0;
  if (control.Design != nullptr) {
    for (const DrawElement& e : control.Design->Elements) DrawElementLoop(e, t, parentX, parentY);
  }
  if (control.ChildList == nullptr && control.ItemList == nullptr) return 0;
  if (type.ContentCondition != nullptr && t.Int(type.ContentCondition) != 1) return 0;
  const int32_t cx = script::WrapAdd(parentX, t.Int(type.ContentX));
  const int32_t cy = script::WrapAdd(parentY, t.Int(type.ContentY));
  if (ControlList* children = control.ChildList.get()) {
    for (size_t i = 0; i < children->Members.size(); ++i) {
      DrawControl(*children->Members[i], cx, cy);
    }
  }
  if (ControlList* items = control.ItemList.get()) {
    for (size_t i = 0; i < items->Members.size(); ++i) {
      Control& item = *items->Members[i];
      if (item.Type != nullptr) SetItemSlot(item, int32_t(i));
      DrawControl(item, cx, cy);
    }
  }
  return 0;
}

}  // namespace gui
