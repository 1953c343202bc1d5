/*
 * Builds a read-only tree of nodes from XML by letting expat drive a set of callbacks. The
 * callbacks share one builder, which holds a stack of open nodes with the document node at the
 * bottom; each new node is linked under the top of that stack, and elements are pushed at their
 * start tag and popped at their end tag. Nodes live in the document and point to each other with
 * plain pointers, so they stay valid as long as the document does. The query functions accept null
 * and answer with null or empty values, so lookups can be chained without checks.
 */
#include "platform/xml.h"

#include <expat.h>

#include <deque>
#include <string>
#include <unordered_map>

#include "platform/files.h"
#include "platform/number_text.h"

namespace platform {

struct XmlDocument {
  std::deque<XmlNode> nodes;   // a deque keeps node addresses stable while it grows
  XmlNode* root = nullptr;
};

// Sits here because deleting needs the complete type. All nodes go at once with the deque.
void XmlDocumentDeleter::operator()(XmlDocument* document) const { delete document; }

namespace {

// One element (or the document node) that is still open while the parser runs.
struct OpenNode {
  XmlNode* node = nullptr;
  // Lets AddChild append without walking the sibling chain.
  XmlNode* lastChild = nullptr;
  int32_t textUnits = 0;                            // UTF-16 units of node->text so far
  std::unordered_map<std::string, int32_t> seen;    // child element name -> count so far
};

struct Builder {
  XmlDocument* document;
  std::deque<OpenNode> open;
  XmlNode* cdata = nullptr;                         // the CDATA section being read, if any
  XML_Parser parser = nullptr;
  bool tooDeep = false;                             // stopped at an element beyond kMaxXmlDepth
};

// Counts lead bytes and skips continuation bytes, so the total is right however the text is
// divided between calls. A one-byte, a two-byte and a four-byte character give 1 + 1 + 2 = 4
// units.
int32_t Utf16Units(const char* text, int length) {
  int32_t units = 0;
  for (int i = 0; i < length; ++i) {
    unsigned char byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;   // 4-byte sequences need a pair
  }
  return units;
}

XmlNode* AddChild(Builder& builder, XmlNodeType type, std::string name) {
  OpenNode& parent = builder.open.back();
  XmlNode& node = builder.document->nodes.emplace_back();
  node.type = type;
  node.name = std::move(name);
  node.parent = parent.node;
  // Records where the child stood within the parent's own text: in <a>xy<b/>z</a> the text of a is
  // "xyz" and b gets offset 2.
  node.textOffset = parent.textUnits;
  if (parent.lastChild) parent.lastChild->nextSibling = &node;
  else parent.node->firstChild = &node;
  parent.lastChild = &node;
  return &node;
}

void XMLCALL OnStartElement(void* data, const XML_Char* name, const XML_Char** attributes) {
  Builder& builder = *static_cast<Builder*>(data);
  // expat may still deliver some callbacks after being stopped, so further elements are ignored.
  if (builder.tooDeep) return;
  // With kMaxXmlDepth elements open the stack holds one more entry than that, so the next element
  // is refused. A stop that cannot be resumed makes XML_Parse report an error.
  if (builder.open.size() > static_cast<size_t>(kMaxXmlDepth)) {   // open counts the document too
    builder.tooDeep = true;
    XML_StopParser(builder.parser, XML_FALSE);
    return;
  }
  OpenNode& parent = builder.open.back();
  // Yields the count before this element. The first item under root gets the path /root/item and
  // the second /root/item[2]; the document node's own path is empty.
  int32_t earlier = parent.seen[name]++;
  std::string path = parent.node->path;
  path.append("/").append(name);
  if (earlier > 0) path.append("[").append(IntToUtf8(earlier + 1)).append("]");
  XmlNode* node = AddChild(builder, XmlNodeType::Element, name);
  node->path = std::move(path);
  // expat passes names and values alternately in one array that ends with a null name.
  for (int i = 0; attributes[i]; i += 2) node->attributes.push_back({attributes[i], attributes[i + 1]});
  builder.open.emplace_back().node = node;
}

void XMLCALL OnEndElement(void* data, const XML_Char*) {
  Builder& builder = *static_cast<Builder*>(data);
  // The document node is never popped, so open.back() stays valid for comments after the document
  // element.
  if (builder.open.size() > 1) builder.open.pop_back();
}

void XMLCALL OnCharacters(void* data, const XML_Char* text, int length) {
  Builder& builder = *static_cast<Builder*>(data);
  // CDATA text goes to its own node and does not count in the parent's offsets:
  // <a>x<![CDATA[y]]>z</a> gives a the text "xz" and a CDATA child "y" at offset 1.
  if (builder.cdata) {
    builder.cdata->text.append(text, static_cast<size_t>(length));
    return;
  }
  OpenNode& current = builder.open.back();
  if (current.node->type != XmlNodeType::Element) return;   // white space outside the document element
  // Appended, not assigned, because expat may deliver one run of text in several calls and child
  // elements may interrupt it.
  current.node->text.append(text, static_cast<size_t>(length));
  current.textUnits += Utf16Units(text, length);
}

void XMLCALL OnStartCdata(void* data) {
  Builder& builder = *static_cast<Builder*>(data);
  builder.cdata = AddChild(builder, XmlNodeType::CData, "");
}

void XMLCALL OnEndCdata(void* data) { static_cast<Builder*>(data)->cdata = nullptr; }

void XMLCALL OnComment(void* data, const XML_Char* text) {
  Builder& builder = *static_cast<Builder*>(data);
  AddChild(builder, XmlNodeType::Comment, "")->text = text;
}

void XMLCALL OnProcessingInstruction(void* data, const XML_Char* target, const XML_Char* text) {
  Builder& builder = *static_cast<Builder*>(data);
  // The target becomes the node's name and the rest of the instruction its text.
  AddChild(builder, XmlNodeType::ProcessingInstruction, target)->text = text ? text : "";
}

void XMLCALL OnDoctype(void* data, const XML_Char* name, const XML_Char*, const XML_Char*, int) {
  Builder& builder = *static_cast<Builder*>(data);
  AddChild(builder, XmlNodeType::Dtd, name ? name : "");
}

}  // namespace

// A null encoding leaves the choice to the XML declaration or expat's default. With finish false
// expat is never told that the input has ended, so elements still open at the end are not an
// error.
XmlParseResult ParseXmlMemory(std::string_view bytes, const char* encoding, bool finish) {
  XmlParseResult result;
  if (bytes.empty()) return result;   // CannotRead
  XML_Parser parser = XML_ParserCreate(encoding);
  if (!parser) return result;
  XmlDocumentPtr document(new XmlDocument);
  document->root = &document->nodes.emplace_back();
  // The builder lives on this stack frame while expat holds its address, which works because the
  // parser is freed before returning.
  Builder builder{document.get(), {}, nullptr, parser};
  builder.open.emplace_back().node = document->root;
  XML_SetUserData(parser, &builder);
  XML_SetElementHandler(parser, OnStartElement, OnEndElement);
  XML_SetCharacterDataHandler(parser, OnCharacters);
  XML_SetCdataSectionHandler(parser, OnStartCdata, OnEndCdata);
  XML_SetCommentHandler(parser, OnComment);
  XML_SetProcessingInstructionHandler(parser, OnProcessingInstruction);
  XML_SetStartDoctypeDeclHandler(parser, OnDoctype);

  // expat takes the length as int; feed larger blocks in chunks.
  bool ok = true;
  size_t done = 0;
  do {
    size_t chunk = bytes.size() - done;
    // 2^30 fits an int. An input of 2.5 GiB goes in as 1, 1 and 0.5 GiB, and only the third call
    // can be marked as last.
    if (chunk > (1u << 30)) chunk = 1u << 30;
    bool last = finish && done + chunk == bytes.size();
    ok = XML_Parse(parser, bytes.data() + done, static_cast<int>(chunk), last) == XML_STATUS_OK;
    done += chunk;
  } while (ok && done < bytes.size());

  if (ok) {
    result.status = XmlStatus::Ok;
    result.document = std::move(document);
  } else {
    result.status = XmlStatus::SyntaxError;
    // Position and error code are read before the parser is freed. expat counts lines from 1 but
    // columns from 0, hence the + 1 below.
    result.line = static_cast<int32_t>(XML_GetCurrentLineNumber(parser));
    result.column = static_cast<int32_t>(XML_GetCurrentColumnNumber(parser)) + 1;
    const XML_LChar* message = XML_ErrorString(XML_GetErrorCode(parser));
    result.message = message ? message : "";
    // expat would only say that parsing was aborted, so the real reason replaces its message.
    if (builder.tooDeep)
      result.message = "elements nested deeper than " + IntToUtf8(kMaxXmlDepth) + " levels";
  }
  XML_ParserFree(parser);
  return result;
}

XmlParseResult ParseXmlFile(const std::string& path) {
  std::string bytes;
  // An unreadable file and an empty one give the same default result.
  if (!ReadWholeFile(path, bytes) || bytes.empty()) return XmlParseResult{};
  return ParseXmlMemory(bytes, nullptr, true);
}

const XmlNode* XmlRoot(const XmlDocument* document) { return document ? document->root : nullptr; }

const XmlNode* XmlDocumentElement(const XmlDocument* document) {
  // Skips any comments, processing instructions and doctype that stand before the document
  // element.
  return XmlFirstChildElement(XmlRoot(document));
}

const XmlNode* XmlFirstChild(const XmlNode* node) { return node ? node->firstChild : nullptr; }
const XmlNode* XmlNextSibling(const XmlNode* node) { return node ? node->nextSibling : nullptr; }

const XmlNode* XmlFirstChildElement(const XmlNode* node) {
  const XmlNode* child = XmlFirstChild(node);
  while (child && child->type != XmlNodeType::Element) child = child->nextSibling;
  return child;
}

const XmlNode* XmlNextSiblingElement(const XmlNode* node) {
  const XmlNode* next = XmlNextSibling(node);
  while (next && next->type != XmlNodeType::Element) next = next->nextSibling;
  return next;
}

// Null also answers Document, so the type alone does not tell a missing node from the root.
XmlNodeType XmlType(const XmlNode* node) { return node ? node->type : XmlNodeType::Document; }
// This view and those below point into the node and must not outlive the document.
std::string_view XmlName(const XmlNode* node) { return node ? std::string_view(node->name) : std::string_view(); }
std::string_view XmlText(const XmlNode* node) { return node ? std::string_view(node->text) : std::string_view(); }
std::string_view XmlPath(const XmlNode* node) { return node ? std::string_view(node->path) : std::string_view(); }

// A missing attribute and one with an empty value both give an empty view; XmlHasAttribute tells
// them apart.
std::string_view XmlAttribute(const XmlNode* node, std::string_view name) {
  if (!node) return {};
  for (const XmlAttributeText& attribute : node->attributes)
    if (attribute.name == name) return attribute.value;
  return {};
}

bool XmlHasAttribute(const XmlNode* node, std::string_view name) {
  if (!node) return false;
  for (const XmlAttributeText& attribute : node->attributes)
    if (attribute.name == name) return true;
  return false;
}

}  // namespace platform
