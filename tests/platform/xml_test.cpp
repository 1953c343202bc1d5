// The expat node tree: what the design and font loaders walk.
#include <gtest/gtest.h>

#include "platform/xml.h"

using namespace platform;

namespace {

// Joins a sibling chain as type:name pairs, each followed by a space, so one string comparison
// covers kinds, names and order. The type is the numeric value of the enum, so renumbering it
// breaks the expected strings.
std::string Names(const XmlNode* first) {
  std::string out;
  for (const XmlNode* n = first; n; n = XmlNextSibling(n))
    out += std::to_string(static_cast<int>(XmlType(n))) + ":" + std::string(XmlName(n)) + " ";
  return out;
}

}  // namespace

TEST(Xml, NodesTextsAttributesAndPaths) {
  XmlParseResult parsed = ParseXmlMemory(
      "<?xml version=\"1.0\"?>\n<!DOCTYPE R>\n<R>a&amp;<B k=\"1\" v=\"&lt;x&gt;\"/>b<!--c-->"
      "<?pi d?><![CDATA[<raw>]]><B/><C><B/></C>\xC3\xA4<B/></R>");
  ASSERT_EQ(parsed.status, XmlStatus::Ok);
  const XmlNode* root = XmlDocumentElement(parsed.document.get());
  // The XML declaration leaves no node: only the document type (4) and the root element (1) hang
  // below the document.
  EXPECT_EQ(Names(XmlFirstChild(XmlRoot(parsed.document.get()))), "4:R 1:R ");
  // The text runs a&amp;, b and the final letter make no nodes. What remains besides the elements
  // is the comment (2), the processing instruction (5) and the CDATA section (3).
  EXPECT_EQ(Names(XmlFirstChild(root)), "1:B 2: 5:pi 3: 1:B 1:C 1:B ");
  EXPECT_EQ(XmlText(root), "a&b\xC3\xA4");   // own text only; CDATA is its own node
  const XmlNode* b1 = XmlFirstChildElement(root);
  EXPECT_EQ(XmlAttribute(b1, "v"), "<x>");
  EXPECT_EQ(XmlAttribute(b1, "missing"), "");
  EXPECT_FALSE(XmlHasAttribute(b1, "missing"));
  // The offset counts decoded text of the parent ahead of the element: a and & are 2 units,
  // although the entity takes five characters in the source.
  EXPECT_EQ(b1->textOffset, 2);
  // Steps over the comment, the processing instruction and the CDATA section that lie between the
  // two B elements.
  const XmlNode* b2 = XmlNextSiblingElement(b1);
  const XmlNode* c = XmlNextSiblingElement(b2);
  const XmlNode* b3 = XmlNextSiblingElement(c);
  EXPECT_EQ(XmlPath(root), "/R");
  EXPECT_EQ(XmlPath(b1), "/R/B");
  // The first element of a name carries no index; the number starts with the second one.
  EXPECT_EQ(XmlPath(b2), "/R/B[2]");
  EXPECT_EQ(XmlPath(XmlFirstChildElement(c)), "/R/C/B");   // counted per parent
  EXPECT_EQ(XmlPath(b3), "/R/B[3]");
  EXPECT_EQ(b3->textOffset, 4);                              // "a&b" + "ä" in UTF-16 units
  // Three steps from b1 pass the comment and the processing instruction and end at the CDATA node,
  // whose markup characters stay literal.
  EXPECT_EQ(XmlText(XmlNextSibling(XmlNextSibling(XmlNextSibling(b1)))), "<raw>");
}

TEST(Xml, SyntaxErrorReportsLineAndColumnFromOne) {
  XmlParseResult parsed = ParseXmlMemory("<R>\n  <A></B>\n</R>");
  EXPECT_EQ(parsed.status, XmlStatus::SyntaxError);
  EXPECT_EQ(parsed.document, nullptr);
  EXPECT_EQ(parsed.line, 2);
  // Two spaces and <A></ fill columns 1 to 7. Expat itself counts columns from 0, so its 7 is
  // reported as 8.
  EXPECT_EQ(parsed.column, 8);   // expat points at the name in "</B>"
  EXPECT_EQ(parsed.message, "mismatched tag");
}

TEST(Xml, UnfinishedParseKeepsCompleteElements) {
  std::string broken = "<F><C n=\"1\"/><C n=\"2\"/><C n=";
  EXPECT_EQ(ParseXmlMemory(broken).status, XmlStatus::SyntaxError);
  // With false as the last argument the input may stop anywhere: the cut-off third C is dropped,
  // and F is still the document element although its end tag never came.
  XmlParseResult parsed = ParseXmlMemory(broken, nullptr, false);
  ASSERT_EQ(parsed.status, XmlStatus::Ok);
  EXPECT_EQ(Names(XmlFirstChild(XmlDocumentElement(parsed.document.get()))), "1:C 1:C ");
}

// Nesting is bounded, so a hostile document cannot exhaust the stack of the tree builders or
// grow the node paths quadratically; both parse modes refuse one level more.
TEST(Xml, NestingBeyondTheLimitIsASyntaxError) {
  auto nested = [](int32_t depth) {
    std::string text;
    for (int32_t i = 0; i < depth; ++i) text += "<a>";
    for (int32_t i = 0; i < depth; ++i) text += "</a>";
    return text;
  };
  XmlParseResult deepest = ParseXmlMemory(nested(kMaxXmlDepth));
  ASSERT_EQ(deepest.status, XmlStatus::Ok);
  const XmlNode* node = XmlDocumentElement(deepest.document.get());
  int32_t depth = 0;
  // Goes down one element per step until the innermost has no child, so the count equals the
  // nesting depth.
  for (; node; node = XmlFirstChildElement(node)) ++depth;
  EXPECT_EQ(depth, kMaxXmlDepth);
  // Leaving the parse unfinished forgives a missing end, but not too much depth.
  for (bool finish : {true, false}) {
    XmlParseResult parsed = ParseXmlMemory(nested(kMaxXmlDepth + 1), nullptr, finish);
    EXPECT_EQ(parsed.status, XmlStatus::SyntaxError) << finish;
    EXPECT_EQ(parsed.document, nullptr);
    EXPECT_EQ(parsed.line, 1);
    // The limit is spelled out here while the input is built from kMaxXmlDepth, so a change of the
    // constant has to be checked against this text.
    EXPECT_EQ(parsed.message, "elements nested deeper than 256 levels");
  }
}

TEST(Xml, Utf16InputIsDetected) {
  std::u16string text = u"<R t=\"\u00E4\"/>";
  // Hands over the raw bytes, two per unit. There is no byte order mark and no declaration, so the
  // encoding has to be recognised from the first characters; the attribute still comes back as
  // UTF-8.
  XmlParseResult parsed = ParseXmlMemory(
      std::string_view(reinterpret_cast<const char*>(text.data()), text.size() * 2));
  ASSERT_EQ(parsed.status, XmlStatus::Ok);
  EXPECT_EQ(XmlAttribute(XmlDocumentElement(parsed.document.get()), "t"), "\xC3\xA4");
}

TEST(Xml, MissingAndEmptyInputCannotBeRead) {
  EXPECT_EQ(ParseXmlFile("/nonexistent/x.xml").status, XmlStatus::CannotRead);
  // Empty text counts as unreadable, like a missing file, and not as a syntax error.
  EXPECT_EQ(ParseXmlMemory("").status, XmlStatus::CannotRead);
  EXPECT_EQ(XmlFirstChild(nullptr), nullptr);
  EXPECT_EQ(XmlName(nullptr), "");
}
