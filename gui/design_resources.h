// Design resources: the graphics, typefaces and sounds that a design file's Resources elements
// name, and the global script variables they declare. Loaded in the loader's first pass, before
// any control type is read; each distinct File is loaded once; freed by the next design.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform { struct XmlNode; }

namespace gui {

// ---- Records ---------------------------------------------------------------------------------

struct GraphicResource {
  int32_t SpriteCopy = 0;   // the resource's own copy of the cached sprite (0 = none)
  int32_t X = 0, Y = 0, Width = 0, Height = 0;           // source rectangle, image pixels
  int32_t Top = 0, Right = 0, Bottom = 0, Left = 0;      // nine-patch borders (0 = none)
  int32_t Color = 0;        // RGB tint, red in the low byte
  int32_t Transparency = 0; // alpha 0..255, kept for drawing
};

struct TypefaceResource {
  int32_t TextObjectCopy = 0;  // the resource's own copy of the cached text object (0 = none)
};

struct SoundResource {
  int32_t SoundNumber = 0;  // shared with the sound file cache; 0 = none
  int32_t Volume = 0;       // 0..100
};

// The resource tables of the current design (inside the engine record).
struct DesignResources {
  std::map<std::u16string, int32_t, std::less<>> GraphicFiles;   // File -> cached sprite
  std::map<std::u16string, int32_t, std::less<>> TypefaceFiles;  // File -> cached text object
  std::map<std::u16string, int32_t, std::less<>> SoundFiles;     // File -> sound (0: silent)
  std::map<std::u16string, GraphicResource, std::less<>> Graphics;
  std::map<std::u16string, TypefaceResource, std::less<>> Typefaces;
  std::map<std::u16string, SoundResource, std::less<>> Sounds;
  std::vector<const TypefaceResource*> TypefaceIds{nullptr};  // by ID; null where none
};

// ---- Loading and freeing ---------------------------------------------------------------------

// Loads one Resources element; folder is the design file's folder ending in "/" (or empty).
// Files are read relative to it; the working folder is the same before and after. Returns 0;
// a resource that cannot be loaded is a fatal report.
int32_t LoadDesignResources(const platform::XmlNode* element, const std::string& folder);

// Frees every sprite, sound and text object loaded here and empties the tables.
void FreeDesignResources();

// ---- Lookups (for the loader, drawing and the text built-ins) --------------------------------
// An undefined name gives the shared empty record (all fields 0); never null.
const GraphicResource* FindGraphicResource(std::u16string_view name);
const TypefaceResource* FindTypefaceResource(std::u16string_view name);
const SoundResource* FindSoundResource(std::u16string_view name);
const TypefaceResource* TypefaceById(int32_t id);  // null beyond the table or for an empty entry

}  // namespace gui
