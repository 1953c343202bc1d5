/*
 * Copies a parsed XML document into a tree of XmlElement records that no longer needs the parser's
 * nodes. LoadXmlData parses and checks first, then empties the target and lets BuildXmlTree fill
 * it recursively. The maps own the records, while the vectors and PathMap hold plain pointers to
 * them.
 */
#include "gui/xml_tree.h"

#include <bit>

#include "platform/number_text.h"
#include "platform/utf.h"
#include "platform/xml.h"

namespace gui {

using platform::Utf8ToUtf16;

void ClearXmlElement(XmlElement& element) { element = XmlElement(); }

void BuildXmlTree(XmlElement& root, XmlElement& element, const platform::XmlNode* node) {
  element.NodeType = static_cast<int32_t>(platform::XmlType(node));
  element.Name = Utf8ToUtf16(platform::XmlName(node));
  element.Text = Utf8ToUtf16(platform::XmlText(node));
  element.TextOffset = node ? node->textOffset : 0;
  // Assignment means that a later element with the same path would replace the earlier one here.
  root.PathMap[Utf8ToUtf16(platform::XmlPath(node))] = &element;
  if (platform::XmlType(node) == platform::XmlNodeType::Element) {
    for (const platform::XmlAttributeText& source : node->attributes) {
      std::u16string name = Utf8ToUtf16(source.name);
      XmlAttribute& attribute = element.AttributeMap[name];
      attribute = XmlAttribute();
      // The pointer stays valid as more attributes arrive, because std::map does not move its
      // nodes.
      element.Attributes.push_back(&attribute);
      attribute.Name = std::move(name);
      attribute.Value = Utf8ToUtf16(source.value);
      attribute.IntValue = platform::TextToInt(attribute.Value);
      attribute.FloatValue = platform::TextToFloat(attribute.Value);
    }
  }
  for (const platform::XmlNode* child = platform::XmlFirstChild(node); child;
       child = platform::XmlNextSibling(child)) {
    if (platform::XmlType(child) != platform::XmlNodeType::Element) continue;
    // A multimap puts equal keys after the existing ones, so same-named children keep their
    // document order.
    auto entry = element.ChildMap.emplace(Utf8ToUtf16(platform::XmlName(child)),
                                          std::make_unique<XmlElement>());
    element.Children.push_back(entry->second.get());
    BuildXmlTree(root, *entry->second, child);
  }
}

int32_t LoadXmlData(XmlElement& target, std::u16string_view source, int32_t mode) {
  platform::XmlParseResult parsed;
  if (mode == 0) {
    parsed = platform::ParseXmlFile(platform::Utf16ToUtf8(source));
  } else if (mode == 1) {
    const char* encoding = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
    parsed = platform::ParseXmlMemory(
        std::string_view(reinterpret_cast<const char*>(source.data()), source.size() * 2), encoding);
  } else {
    return 0;
  }
  const platform::XmlNode* documentElement = platform::XmlDocumentElement(parsed.document.get());
  // Nothing has touched target up to here, so a failed parse leaves the old tree intact.
  if (parsed.status != platform::XmlStatus::Ok || !documentElement) return 0;
  ClearXmlElement(target);
  // The target is both root and element, so its PathMap holds its own address; moving the record
  // elsewhere would leave that entry pointing at the old place.
  BuildXmlTree(target, target, documentElement);
  return 1;
}

const XmlAttribute& GetXmlAttribute(const XmlElement& element, std::u16string_view name) {
  // Being static, the empty record outlives the call, so a reference to it can be returned.
  static const XmlAttribute empty;
  auto found = element.AttributeMap.find(std::u16string(name));
  return found == element.AttributeMap.end() ? empty : found->second;
}

}  // namespace gui
