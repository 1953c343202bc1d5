// XML documents through expat: parse a file or a memory block into a read-only node tree and
// walk it. Names, texts and values are UTF-8 with entities resolved; convert with utf.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// --- Nodes -------------------------------------------------------------------------------------
enum class XmlNodeType : int32_t {
  Document = 0,               // the root above the document element
  Element = 1,
  Comment = 2,                // text = the comment
  CData = 3,                  // text = the section's content (not in the parent's text)
  Dtd = 4,                    // name = the doctype name
  ProcessingInstruction = 5,  // name = target, text = data
};

struct XmlAttributeText {
  std::string name;
  std::string value;
};

struct XmlNode {
  XmlNodeType type = XmlNodeType::Document;
  std::string name;           // element name ("" for the document node)
  std::string text;           // own character data; text inside child elements is not included
  int32_t textOffset = 0;     // UTF-16 units of the parent's own text before this node
  std::string path;           // "/A/B/C[2]": "[n]" when n-1 earlier siblings share the name
  std::vector<XmlAttributeText> attributes;  // document order
  XmlNode* parent = nullptr;
  XmlNode* firstChild = nullptr;
  XmlNode* nextSibling = nullptr;
};

// --- Documents ---------------------------------------------------------------------------------
enum class XmlStatus : int32_t {
  Ok = 0,
  CannotRead = 1,             // missing, unreadable or empty file (or empty memory block)
  SyntaxError = 2,            // the parser refused it; see the error fields
};

struct XmlDocument;           // owns every node; nodes live as long as the document
struct XmlDocumentDeleter { void operator()(XmlDocument* document) const; };
using XmlDocumentPtr = std::unique_ptr<XmlDocument, XmlDocumentDeleter>;

// Elements nested deeper than this are a syntax error: the trees built from a document, and
// the paths of its nodes, grow with the depth, and no document of ours comes near it.
constexpr int32_t kMaxXmlDepth = 256;

struct XmlParseResult {
  XmlStatus status = XmlStatus::CannotRead;
  XmlDocumentPtr document;    // set only when status is Ok
  int32_t line = 0;           // of a syntax error, from 1
  int32_t column = 0;         // of a syntax error, from 1
  std::string message;        // the parser's wording of the error
};

// Reads and parses a whole file; the encoding is detected (UTF-8, UTF-16 with or without a
// byte-order mark, or the declared one that expat knows).
XmlParseResult ParseXmlFile(const std::string& path);

// Parses a memory block. encoding: null to detect, or a name such as "UTF-16LE". With finish
// false the parse is not finalised, so a document that breaks off keeps every node read
// completely before the break (an element still open at the end is kept with what it has).
XmlParseResult ParseXmlMemory(std::string_view bytes, const char* encoding = nullptr,
                              bool finish = true);

// --- Walking -----------------------------------------------------------------------------------
// Every walk procedure accepts null and then returns null, "" or the empty value.
const XmlNode* XmlRoot(const XmlDocument* document);             // the Document node
const XmlNode* XmlDocumentElement(const XmlDocument* document);  // first Element under the root
const XmlNode* XmlFirstChild(const XmlNode* node);               // any node type
const XmlNode* XmlNextSibling(const XmlNode* node);
const XmlNode* XmlFirstChildElement(const XmlNode* node);        // skips non-elements
const XmlNode* XmlNextSiblingElement(const XmlNode* node);
XmlNodeType XmlType(const XmlNode* node);                        // Document for null
std::string_view XmlName(const XmlNode* node);
std::string_view XmlText(const XmlNode* node);
std::string_view XmlPath(const XmlNode* node);
std::string_view XmlAttribute(const XmlNode* node, std::string_view name);  // "" when absent
bool XmlHasAttribute(const XmlNode* node, std::string_view name);

}  // namespace platform
