// The XML element tree built from files and memory.
#include <gtest/gtest.h>

#include <unistd.h>

#include "gui/xml_tree.h"
#include "platform/files.h"
#include "platform/xml.h"

using namespace gui;

namespace {

// A file in a fresh temporary folder, removed with the fixture.
class XmlTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this buffer, so it has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/quill-xml-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  // rmdir only removes an empty folder, so the files have to be unlinked first.
  void TearDown() override {
    for (const std::string& name : platform::ListFolder(folder_, "*")) unlink((folder_ + "/" + name).c_str());
    rmdir(folder_.c_str());
  }
  // Returns the path in the form LoadXmlData takes. Each char is widened by itself, which is right
  // only for ASCII paths like the ones used here. The check is an EXPECT because an ASSERT cannot
  // be used in a function that returns a value.
  std::u16string Write(const std::string& name, const std::string& text) {
    std::string path = folder_ + "/" + name;
    EXPECT_TRUE(platform::WriteWholeFile(path, text));
    return std::u16string(path.begin(), path.end());
  }
  std::string folder_;
};

}  // namespace

// The last argument 1 means the string is the XML itself; 0 means it is a path. The two numbers
// are read separately: "$1F" is 31 as an integer but 0 as a float, and "2.5" is cut to 2.
TEST_F(XmlTreeTest, AttributeValuesThroughIntAndFloat) {
  XmlElement root;
  ASSERT_EQ(LoadXmlData(root, u"<A x=\"$1F\" b=\"%101\" y=\"2.5\" z=\"abc\" n=\" -7\"/>", 1), 1);
  struct Case { std::u16string name, value; int32_t intValue; float floatValue; };
  const Case cases[] = {
      {u"x", u"$1F", 31, 0.0f},   {u"b", u"%101", 5, 0.0f}, {u"y", u"2.5", 2, 2.5f},
      {u"z", u"abc", 0, 0.0f},    {u"n", u" -7", -7, -7.0f}, {u"absent", u"", 0, 0.0f},
  };
  for (const Case& c : cases) {
    const XmlAttribute& attribute = GetXmlAttribute(root, c.name);
    EXPECT_EQ(attribute.Value, c.value);
    EXPECT_EQ(attribute.IntValue, c.intValue);
    EXPECT_EQ(attribute.FloatValue, c.floatValue);
  }
  ASSERT_EQ(root.Attributes.size(), 5u);   // document order, the absent one not added
  EXPECT_EQ(root.Attributes[0]->Name, u"x");
  EXPECT_EQ(root.Attributes[4]->Name, u"n");
}

TEST_F(XmlTreeTest, OwnTextChildrenInOrderAndPaths) {
  XmlElement root;
  std::u16string file = Write("t.xml",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<R>x<B/>y<!-- c --><?p q?><T k=\"1\">M\xC3\xBCnzen</T><T k=\"2\"/><U/><T k=\"3\"/></R>");
  ASSERT_EQ(LoadXmlData(root, file, 0), 1);
  EXPECT_EQ(root.Name, u"R");
  EXPECT_EQ(root.NodeType, 1);
  // The pieces around the child B are joined, while the text inside T stays with T.
  EXPECT_EQ(root.Text, u"xy");
  ASSERT_EQ(root.Children.size(), 5u);   // comment and instruction give no children
  EXPECT_EQ(root.Children[0]->Name, u"B");
  // B stands after the "x", one character into the parent's own text.
  EXPECT_EQ(root.Children[0]->TextOffset, 1);
  EXPECT_EQ(root.Children[1]->Text, u"M\u00FCnzen");
  // The same-named children stay in document order, in the list and in the map.
  std::u16string order;
  for (const XmlElement* child : root.Children)
    if (child->Name == u"T") order += GetXmlAttribute(*child, u"k").Value;
  EXPECT_EQ(order, u"123");
  auto [first, last] = root.ChildMap.equal_range(u"T");
  order.clear();
  for (auto it = first; it != last; ++it) order += GetXmlAttribute(*it->second, u"k").Value;
  EXPECT_EQ(order, u"123");
  // The root, B, U and the three T. The size is checked before the lookups because [] on a map
  // adds a missing key.
  EXPECT_EQ(root.PathMap.size(), 6u);
  EXPECT_EQ(root.PathMap[u"/R"], &root);
  // The index counts from 1 among siblings of the same name, so the third T is the fifth child.
  EXPECT_EQ(root.PathMap[u"/R/T[3]"], root.Children[4]);
}

TEST_F(XmlTreeTest, FailedLoadLeavesTheTargetAsItWas) {
  XmlElement root;
  ASSERT_EQ(LoadXmlData(root, Write("good.xml", "<Old a=\"1\"><C/></Old>"), 0), 1);
  std::u16string broken = Write("broken.xml", "<R>\n  <A>\n</R>\n");
  EXPECT_EQ(LoadXmlData(root, broken, 0), 0);
  EXPECT_EQ(LoadXmlData(root, Write("empty.xml", ""), 0), 0);
  EXPECT_EQ(LoadXmlData(root, u"/nonexistent/none.xml", 0), 0);
  // 2 is neither of the two source kinds, so even well-formed XML is refused.
  EXPECT_EQ(LoadXmlData(root, u"<R/>", 2), 0);
  EXPECT_EQ(root.Name, u"Old");
  EXPECT_EQ(GetXmlAttribute(root, u"a").IntValue, 1);
  ASSERT_EQ(root.Children.size(), 1u);
  // The paths must still point at the old children, not only hold the old names.
  EXPECT_EQ(root.PathMap[u"/Old/C"], root.Children[0]);
  // The broken file tells where it broke.
  std::string path(broken.begin(), broken.end());
  platform::XmlParseResult parsed = platform::ParseXmlFile(path);
  EXPECT_EQ(parsed.status, platform::XmlStatus::SyntaxError);
  // Lines and columns count from 1: the third line closes R while A is still open, and column 3 is
  // the name after "</".
  EXPECT_EQ(parsed.line, 3);
  EXPECT_EQ(parsed.column, 3);
  EXPECT_FALSE(parsed.message.empty());
  // A second document replaces the first completely.
  ASSERT_EQ(LoadXmlData(root, u"<New/>", 1), 1);
  EXPECT_EQ(root.Name, u"New");
  EXPECT_TRUE(root.Children.empty() && root.ChildMap.empty() && root.AttributeMap.empty());
  // Only the new root's own path is left.
  EXPECT_EQ(root.PathMap.size(), 1u);
}
