// XML documents from memory: the platform parse (finished and unfinished), a walk over every
// node, the element tree built from the document element, and the tree's own loader from
// UTF-16 text, which must leave its target untouched when it fails.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "gui/xml_tree.h"
#include "platform/utf.h"
#include "platform/xml.h"

namespace {

// Reads every node through the walk procedures without recursing.
size_t Walk(const platform::XmlDocument* document) {
  size_t sum = 0;
  std::vector<const platform::XmlNode*> pending{platform::XmlRoot(document)};
  while (!pending.empty()) {
    const platform::XmlNode* node = pending.back();
    pending.pop_back();
    if (!node) continue;
    sum += platform::XmlName(node).size() + platform::XmlText(node).size() +
           platform::XmlPath(node).size() + platform::XmlAttribute(node, "Name").size() +
           platform::XmlHasAttribute(node, "Index") + size_t(platform::XmlType(node));
    pending.push_back(platform::XmlNextSibling(node));
    pending.push_back(platform::XmlFirstChild(node));
  }
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (bool finish : {true, false}) {
    platform::XmlParseResult parsed = platform::ParseXmlMemory(bytes, nullptr, finish);
    if (parsed.status != platform::XmlStatus::Ok) continue;
    Walk(parsed.document.get());
    const platform::XmlNode* top = platform::XmlDocumentElement(parsed.document.get());
    if (!top) continue;
    gui::XmlElement tree;
    gui::BuildXmlTree(tree, tree, top);
    for (const gui::XmlElement* child : tree.Children)
      gui::GetXmlAttribute(*child, u"Name");
  }

  gui::XmlElement target;
  target.Name = u"before";
  const int32_t loaded = gui::LoadXmlData(target, platform::Utf8ToUtf16(bytes), 1);
  if (loaded == 0 && (target.Name != u"before" || !target.Children.empty())) abort();
  if (loaded == 1 && target.NodeType != 1) abort();
  return 0;
}
