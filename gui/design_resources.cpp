// Design resources: graphics, typefaces and sounds of the Resources elements, each file loaded
// once, each named resource with its own sprite or text-object copy.
#include "gui/design_resources.h"

#include "gui/engine.h"
#include "gui/sprite.h"
#include "gui/text_object.h"
#include "gui/texture_font.h"
#include "platform/files.h"
#include "platform/sound.h"
#include "platform/utf.h"
#include "platform/xml.h"

namespace gui {
namespace {

using platform::Utf8ToUtf16;

constexpr int32_t kResourceScriptFlags = 0x500011;  // global names and values, run once, freed
constexpr int32_t kMaxTypefaceId = 65535;            // IDs beyond are refused, not allocated
constexpr uint16_t kAccentSwitch = 27;               // the character that toggles the accent

// Static records that the Find functions return for unknown names. Their zero handles make
// DrawGraphic and DrawTypeface skip drawing, and since they sit outside the tables,
// FreeDesignResources leaves pointers to them valid.
const GraphicResource kNoGraphic{};
const TypefaceResource kNoTypeface{};
const SoundResource kNoSound{};

// Makes the design file's folder the working folder for as long as it lives.
class WorkingFolderScope {
 public:
  // The current folder is saved before the switch, as the member initializer runs ahead of the
  // body. An empty folder leaves the working folder alone.
  explicit WorkingFolderScope(const std::string& folder) : previous_(platform::GetWorkingFolder()) {
    if (!folder.empty()) platform::SetWorkingFolder(folder);
  }
  // Runs on every return from LoadDesignResources, so the early exits after a report restore the
  // folder too.
  ~WorkingFolderScope() {
    if (!previous_.empty()) platform::SetWorkingFolder(previous_);
  }
  // A copy would put the folder back a second time, possibly after someone else had changed it.
  WorkingFolderScope(const WorkingFolderScope&) = delete;
  WorkingFolderScope& operator=(const WorkingFolderScope&) = delete;

 private:
  std::string previous_;
};

// Returns only when a report sink is installed, which is why the callers still have to unwind with
// false.
void ReportFileFailure(const platform::XmlNode* element, std::u16string_view what,
                       std::string_view file) {
  std::u16string text = u"Pfad: ";
  text += Utf8ToUtf16(platform::XmlPath(element));
  text += u".File\n";
  text += what;
  text += u" '";
  text += Utf8ToUtf16(platform::FileNamePart(file));
  text += u"' konnte nicht geladen werden!";
  ShowFatalReport(text);
}

// A sound number that nothing uses yet, taken from the top so that the program's own numbered
// sounds (from 1 upwards) never replace a design sound.
int32_t FreeSoundNumber() {
  // Number 0 is never handed out because it stands for silence; returning it means that no number
  // is free.
  for (int32_t n = platform::kSoundNumbers - 1; n > 0; --n) {
    if (platform::SoundLoaded(n)) continue;
    bool taken = false;
    // A number noted in the file cache stays reserved even if the platform no longer reports it as
    // loaded.
    for (const auto& [file, number] : Gui().Resources.SoundFiles) taken = taken || number == n;
    if (!taken) return n;
  }
  return 0;
}

// Each returns false after a fatal report.
bool LoadGraphic(const platform::XmlNode* element, std::string_view file) {
  DesignResources& r = Gui().Resources;
  // The key is the File text as written, so two spellings of one path are loaded as two sprites.
  std::u16string key = Utf8ToUtf16(file);
  auto cached = r.GraphicFiles.find(key);
  if (cached == r.GraphicFiles.end()) {
    SpriteId sprite = LoadSprite(-1, std::string(file), 0);
    // Stored before the check, so a failed load leaves a 0 entry, which FreeDesignResources skips.
    cached = r.GraphicFiles.emplace(key, sprite).first;
    if (sprite == 0) {
      ReportFileFailure(element, u"Grafik", file);
      return false;
    }
  }
  SpriteId source = cached->second;
  // Creates the record or finds the one of that name; a missing Name shares the empty key. For a
  // repeated name the last element wins, so the earlier copy is freed before its handle is
  // overwritten.
  GraphicResource& g = r.Graphics[GetXmlAttributeText(element, "Name", u"")];
  if (g.SpriteCopy != 0 && FindSprite(g.SpriteCopy) != 0) FreeSprite(g.SpriteCopy);
  g = GraphicResource{};
  // Two names may use one file with different clips, borders and tints, so these are set on a copy
  // and the cached sprite stays unchanged.
  g.SpriteCopy = CopySprite(source, -1);
  SetSpriteAnchor(g.SpriteCopy, 0.0f, 0.0f);
  g.X = GetXmlAttributeInt(element, "X", 0);
  g.Y = GetXmlAttributeInt(element, "Y", 0);
  g.Width = GetXmlAttributeInt(element, "Width", SpriteWidth(source));
  g.Height = GetXmlAttributeInt(element, "Height", SpriteHeight(source));
  // The rectangle is kept in the record as well because DrawGraphic restores it after an element
  // with its own clip; the borders below are handled the same way.
  SetSpriteClip(g.SpriteCopy, float(g.X), float(g.Y), float(g.Width), float(g.Height), 0);
  g.Top = GetXmlAttributeInt(element, "Top", 0);
  g.Right = GetXmlAttributeInt(element, "Right", 0);
  g.Bottom = GetXmlAttributeInt(element, "Bottom", 0);
  g.Left = GetXmlAttributeInt(element, "Left", 0);
  SetSpriteBorders(g.SpriteCopy, float(g.Top), float(g.Right), float(g.Bottom), float(g.Left), 0);
  g.Color = GetXmlAttributeInt(element, "Color", 0xFFFFFF);
  SetSpriteColor(g.SpriteCopy, g.Color, 0);
  g.Transparency = GetXmlAttributeInt(element, "Transparency", 255);
  return true;
}

bool LoadTypeface(const platform::XmlNode* element, std::string_view file) {
  DesignResources& r = Gui().Resources;
  std::u16string key = Utf8ToUtf16(file);
  auto cached = r.TypefaceFiles.find(key);
  if (cached == r.TypefaceFiles.end()) {
    TextObjectId object = LoadTextureFontFile(-1, std::string(file));
    cached = r.TypefaceFiles.emplace(key, object).first;
    if (object == 0) {
      ReportFileFailure(element, u"Schrift", file);
      return false;
    }
  }
  // A repeated name reuses the same map node, so IDs already pointing to it now give the new copy.
  TypefaceResource& t = r.Typefaces[GetXmlAttributeText(element, "Name", u"")];
  if (t.TextObjectCopy != 0 && IsTextObject(t.TextObjectCopy) != 0) {
    FreeTextObject(t.TextObjectCopy);
  }
  int32_t id = GetXmlAttributeInt(element, "ID", -1);
  // The default -1 and IDs outside 0 to 65535 get no table entry; such a typeface is reachable by
  // name only.
  if (id >= 0 && id <= kMaxTypefaceId) {
    // ID 5 in a fresh table of one entry grows it to six, with the gaps left null. A repeated ID
    // goes to the last typeface.
    if (r.TypefaceIds.size() <= size_t(id)) r.TypefaceIds.resize(size_t(id) + 1, nullptr);
    // Map nodes do not move when others are inserted, so this pointer holds until the maps are
    // cleared.
    r.TypefaceIds[size_t(id)] = &t;
  }
  TextObjectId copy = CopyTextObject(cached->second, -1);
  t.TextObjectCopy = copy;
  SetTextColor(copy, GetXmlAttributeInt(element, "Color", 0xFFFFFF));
  SetTextSize(copy, GetXmlAttributeFloat(element, "Size", 1.0f), 1);
  SetTextRotation(copy, GetXmlAttributeFloat(element, "Rotation", 0.0f), 0.0f, 0.0f);
  SetTextBendRadius(copy, GetXmlAttributeFloat(element, "BendRadius", 0.0f));
  SetTextAlpha(copy, GetXmlAttributeInt(element, "Transparency", 255));
  SetTextItalic(copy, GetXmlAttributeFloat(element, "Italic", 0.0f));
  // Tests the text, not the number, so that an explicit 0 still sets an accent colour while an
  // absent attribute sets none.
  if (!platform::XmlAttribute(element, "AccentColor").empty()) {
    SetTextAccent(copy, GetXmlAttributeInt(element, "AccentColor", 0), kAccentSwitch);
  }
  return true;
}

bool LoadSoundResource(const platform::XmlNode* element, std::string_view file) {
  GuiEngine& gui = Gui();
  DesignResources& r = gui.Resources;
  std::u16string key = Utf8ToUtf16(file);
  auto cached = r.SoundFiles.find(key);
  if (cached == r.SoundFiles.end()) {
    int32_t number = 0;
    // Without sound output the file is not opened and 0 is cached: the resource is silent and
    // nothing is reported.
    if (gui.SoundAvailable != 0) {
      number = FreeSoundNumber();
      // Running out of sound numbers is reported like an unreadable file.
      if (number == 0 || !platform::LoadSound(number, std::string(file))) {
        r.SoundFiles.emplace(key, 0);
        ReportFileFailure(element, u"Sound", file);
        return false;
      }
    }
    cached = r.SoundFiles.emplace(key, number).first;
  }
  SoundResource& s = r.Sounds[GetXmlAttributeText(element, "Name", u"")];
  // Names with the same File share one number and differ only in volume. The cache holds the
  // number too, so a repeated name has nothing to free here.
  s.SoundNumber = cached->second;
  s.Volume = GetXmlAttributeInt(element, "Volume", 100);
  return true;
}

}  // namespace

int32_t LoadDesignResources(const platform::XmlNode* element, const std::string& folder) {
  WorkingFolderScope working(folder);
  // The script is freed after its run, so its result is not kept and failure is read from
  // FatalReportShown. An absent attribute compiles "0".
  CompileDesignAttribute(element, "Variables", u"0", kResourceScriptFlags, nullptr);
  if (FatalReportShown()) return 0;
  for (const platform::XmlNode* child = platform::XmlFirstChildElement(element);
       child != nullptr; child = platform::XmlNextSiblingElement(child)) {
    std::string_view name = platform::XmlName(child);
    std::string_view file = platform::XmlAttribute(child, "File");
    // Stays true for other element names, which are skipped without a report.
    bool loaded = true;
    if (name == "Graphic") {
      loaded = LoadGraphic(child, file);
    } else if (name == "Typeface") {
      loaded = LoadTypeface(child, file);
    } else if (name == "Sound") {
      loaded = LoadSoundResource(child, file);
    }
    // The first failure ends the loop, yet the result is still 0; a caller learns of it through
    // FatalReportShown.
    if (!loaded) break;
  }
  return 0;
}

// Each handle is checked for existence before it is freed. Clearing the maps ends every record
// pointer handed out by the lookups, including those held by draw elements, so no design may be
// drawn with them afterwards.
void FreeDesignResources() {
  DesignResources& r = Gui().Resources;
  for (const auto& [file, sprite] : r.GraphicFiles) {
    if (sprite != 0 && FindSprite(sprite) != 0) FreeSprite(sprite);
  }
  for (const auto& [name, graphic] : r.Graphics) {
    if (graphic.SpriteCopy != 0 && FindSprite(graphic.SpriteCopy) != 0) {
      FreeSprite(graphic.SpriteCopy);
    }
  }
  for (const auto& [file, sound] : r.SoundFiles) {
    if (sound != 0 && platform::SoundLoaded(sound)) platform::FreeSound(sound);
  }
  // These numbers also stand in SoundFiles, so the loop above has normally freed them; the
  // SoundLoaded check prevents a second free.
  for (const auto& [name, sound] : r.Sounds) {
    if (sound.SoundNumber != 0 && platform::SoundLoaded(sound.SoundNumber)) {
      platform::FreeSound(sound.SoundNumber);
    }
  }
  for (const auto& [file, object] : r.TypefaceFiles) {
    if (object != 0 && IsTextObject(object) != 0) FreeTextObject(object);
  }
  for (const auto& [name, typeface] : r.Typefaces) {
    if (typeface.TextObjectCopy != 0 && IsTextObject(typeface.TextObjectCopy) != 0) {
      FreeTextObject(typeface.TextObjectCopy);
    }
  }
  r.GraphicFiles.clear();
  r.TypefaceFiles.clear();
  r.SoundFiles.clear();
  r.Graphics.clear();
  r.Typefaces.clear();
  r.Sounds.clear();
  // Drops the pointers into the cleared typeface map and returns to the initial single null entry.
  r.TypefaceIds.assign(1, nullptr);
}

const GraphicResource* FindGraphicResource(std::u16string_view name) {
  const auto& map = Gui().Resources.Graphics;
  // Searches with the view directly, as the maps' transparent comparison needs no temporary
  // string.
  auto it = map.find(name);
  return it != map.end() ? &it->second : &kNoGraphic;
}

const TypefaceResource* FindTypefaceResource(std::u16string_view name) {
  const auto& map = Gui().Resources.Typefaces;
  auto it = map.find(name);
  return it != map.end() ? &it->second : &kNoTypeface;
}

const SoundResource* FindSoundResource(std::u16string_view name) {
  const auto& map = Gui().Resources.Sounds;
  auto it = map.find(name);
  return it != map.end() ? &it->second : &kNoSound;
}

const TypefaceResource* TypefaceById(int32_t id) {
  const auto& ids = Gui().Resources.TypefaceIds;
  // Unlike the lookups by name this can return null, so callers must test the result. With six
  // entries, IDs 0 to 5 are in range.
  if (id < 0 || size_t(id) >= ids.size()) return nullptr;
  return ids[size_t(id)];
}

}  // namespace gui
