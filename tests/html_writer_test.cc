// The pieces of the --html page that carry names and numbers, and the
// coordinates of its pictures.
#include "report/html_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "report/html_svg.h"

namespace memtally {
namespace {

TEST(HtmlWriterTest, EveryTextIsEscapedForElementsAndAttributesAlike) {
  struct Case {
    std::string in;
    const char* out;
  };
  const Case cases[] = {
      {"Main.Blink", "Main.Blink"},
      {"A&B<1>.bas", "A&amp;B&lt;1&gt;.bas"},
      {"say \"hi\" 'there'", "say &quot;hi&quot; &#39;there&#39;"},
      {"&amp;", "&amp;amp;"},  // no entity can form from a name
      {"tab\there\nline", "tab\there\nline"},
      {std::string("nul\0cr\r", 7) + "\x7f",
       "nul\xEF\xBF\xBD"
       "cr\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"Caf\xe9", "Caf\xC3\xA9"},          // Latin-1, made UTF-8
      {"x\x85y", "x\xEF\xBF\xBDy"},        // a C1 control when read so
      {"\xEF\xBF\xBF", "\xEF\xBF\xBD"},    // a noncharacter
      {"Z\xC3\xA4hler", "Z\xC3\xA4hler"},  // UTF-8 stays
  };
  for (const Case& c : cases) {
    std::string out;
    appendHtmlText(out, c.in);
    EXPECT_EQ(out, c.out) << c.in;
  }
  std::string attribute;
  appendAttribute(attribute, "aria-label", "a<\"b\">");
  EXPECT_EQ(attribute, " aria-label=\"a&lt;&quot;b&quot;&gt;\"");
}

TEST(HtmlWriterTest, IdPartsNeedNoEscapingAndKeepNamesApart) {
  struct Case {
    const char* name;
    const char* part;
  };
  const Case cases[] = {
      {"Main", "Main"},
      {"A&B<1>", "A_26B_3c1_3e"},
      {"Send_Byte", "Send_5fByte"},
      {"a.b", "a_2eb"},
      {"x-y 2", "x-y_202"},
      {"Z\xC3\xA4", "Z_c3_a4"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string part;
    appendIdPart(part, c.name);
    EXPECT_EQ(part, c.part) << c.name;
  }
  // '_' always starts an escape, so a name that looks like one stays apart.
  std::string a;
  std::string b;
  appendIdPart(a, "a_2e");
  appendIdPart(b, "a.");
  EXPECT_NE(a, b);
}

TEST(HtmlWriterTest, NumbersNameTheMembersTheyEqual) {
  std::string out;
  appendNumber(out, -101, "neededBytes - arrayBytes");
  EXPECT_EQ(out,
            "<data value=\"-101\" data-json=\"neededBytes - arrayBytes\">"
            "-101</data>");
  out.clear();
  appendSvgNumber(out, 4294967295, "/estimate/totalBytes");
  EXPECT_EQ(out,
            "<tspan data-json=\"/estimate/totalBytes\">4294967295</tspan>");
  out.clear();
  appendLink(out, "r-A_26B.Main", "A&B.Main");
  EXPECT_EQ(out, "<a href=\"#r-A_26B.Main\">A&amp;B.Main</a>");
}

TEST(HtmlWriterTest, CoordinatesAreRoundedToTenths) {
  const std::pair<double, const char*> cases[] = {
      {0, "0"},    {12.5, "12.5"},  {-3, "-3"},     {0.04, "0"},
      {1.96, "2"}, {-0.26, "-0.3"}, {300.0, "300"}, {1e6 / 3, "333333.3"},
  };
  for (const auto& [value, text] : cases) {
    std::string out;
    appendCoordinate(out, value);
    EXPECT_EQ(out, text) << value;
  }
}

}  // namespace
}  // namespace memtally
