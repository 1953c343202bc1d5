// The XML element tree: a program-owned copy of a whole XML document (names, own texts,
// attributes and children by order and by name), read by the language files and the card data.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform { struct XmlNode; }

namespace gui {

// --- Records -----------------------------------------------------------------------------------
struct XmlAttribute {
  std::u16string Name;
  int32_t IntValue = 0;       // Value by the platform's text-to-integer rules, low 32 bits
  float FloatValue = 0.0f;    // Value by the platform's text-to-float rules
  std::u16string Value;       // as written, entities resolved
};

struct XmlElement {
  std::u16string Name;
  std::u16string Text;        // own character data only (not that of child elements)
  int32_t NodeType = 0;       // the XML layer's node type; 1 for every element of a built tree
  int32_t TextOffset = 0;     // UTF-16 units of the parent's own text before this element
  std::vector<XmlAttribute*> Attributes;                  // document order; owned by AttributeMap
  std::map<std::u16string, XmlAttribute> AttributeMap;    // owns the attributes
  std::vector<XmlElement*> Children;                      // document order; owned by ChildMap
  std::multimap<std::u16string, std::unique_ptr<XmlElement>> ChildMap;  // keeps same-named children
  std::map<std::u16string, XmlElement*> PathMap;          // root only: path -> element, root included
};

// --- Loading -----------------------------------------------------------------------------------
// mode 0: source is a file name (relative to the working folder); mode 1: source is the
// document itself, parsed from its UTF-16 code units. Returns 1 when a document was parsed
// without error; then target has been emptied and become the document element and root of the
// new tree. Returns 0 for an unreadable or empty file, a parse error or another mode, and then
// target is exactly as it was.
int32_t LoadXmlData(XmlElement& target, std::u16string_view source, int32_t mode);

// Converts node and its descendants into element; root receives every element in its PathMap.
void BuildXmlTree(XmlElement& root, XmlElement& element, const platform::XmlNode* node);

void ClearXmlElement(XmlElement& element);   // releases the whole subtree, leaves it empty

// --- Reading -----------------------------------------------------------------------------------
// The named attribute, or a shared empty record ("", 0, 0.0) when the element has none.
const XmlAttribute& GetXmlAttribute(const XmlElement& element, std::u16string_view name);

}  // namespace gui
