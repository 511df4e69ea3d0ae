// The rich-text parse: markup -> paragraph and element dumps for the scan,
// the run cleaning, the style stack, links and images; references handed
// back; and hostile markup that must stay bounded.
#include "engine/ui/rich/rich_parser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/engine/ui/rich/rich_dump.h"
#include "tests/engine/ui/rich/rich_fakes.h"

using namespace VL3D::UI;
using orv::test::DumpRich;
using orv::test::RichFakeResources;

namespace {

// Widens each char to one UTF-16 unit without decoding, so it suits only the ASCII markup these
// tests pass.
std::u16string U16(std::string_view ascii) {
  return {ascii.begin(), ascii.end()};
}

// The face is a fixed char array filled with strcpy, so any face name written into it must fit.
// This style is the base that every parse in this file starts from.
RichStyle BaseStyle() {
  RichStyle style;
  std::strcpy(style.face, "Tahoma");
  return style;
}

struct DumpCase {
  const char* markup;
  const char* dump;
};

// Each case gets fresh fake resources so that a reference left over from one case cannot hide in
// another. The inner scope destroys the document before HeldReferences is read, so a count of 0
// means the document gave back every font and texture it took.
void ExpectDumps(const DumpCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    RichFakeResources resources;
    const RichStyle base = BaseStyle();
    {
      const RichDocument document = ParseRichText(U16(cases[i].markup), &base, 5, resources);
      EXPECT_EQ(DumpRich(document), cases[i].dump) << cases[i].markup;
    }
    EXPECT_EQ(resources.HeldReferences(), 0) << cases[i].markup;
  }
}

}  // namespace

TEST(RichParser, ScanSplitsRunsTagsAndParagraphs) {
  // Expected dumps read as P, then the alignment letter (L, C or R), then the paragraph's elements
  // in braces separated by " | ". Each quoted text run is followed by its style marks, such as b,
  // i, s<size>, a colour or @<link index>. Empty markup dumps as nothing, so it makes no paragraph
  // at all.
  const DumpCase cases[] = {
      {"", ""},
      {"hello", "PL{\"hello\"}"},
      {"\r\n\thi", "PL{\"hi\"}"},
      {"a>b", "PL{\"a>b\"}"},
      {">a", "PL{\"a\"}"},
      // Unknown names are ignored, known ones ignore case.
      {"<bold>x</bold>", "PL{\"x\"}"},
      {"<B>x</b>y", "PL{\"x\" b | \"y\"}"},
      {"<STRONG><Em>x", "PL{\"x\" b i}"},
      // An unclosed '<' after text shows with the rest; directly after a tag it is dropped.
      {"ab<c d", "PL{\"ab<c d\"}"},
      {"<b><c d", ""},
      {"ab < cd<b>x", "PL{\"ab < cd\" | \"x\" b}"},
      {"<b>< cd<i>x", "PL{\"x\" b i}"},
      // Line breaks append paragraphs at once; a closing paragraph only marks one pending.
      {"a<br><br>b", "PL{\"a\"} PL{} PL{\"b\"}"},
      {"a<br/><br />", "PL{\"a\"} PL{} PL{}"},
      {"a</p>", "PL{\"a\"}"},
      {"</p>", ""},
      {"<p align=center>a</p>b", "PC{\"a\"} PL{\"b\"}"},
      {"<p align='RIGHT'>a<br>b<li>c", "PR{\"a\"} PR{\"b\"} PR{\"c\"}"},
      {"<p align=middle>a", "PL{\"a\"}"},
  };
  ExpectDumps(cases, std::size(cases));
}

TEST(RichParser, RunsAreCleanedOfBreaksSpacesAndReferences) {
  // Carriage returns, line feeds and tabs turn into spaces and runs of spaces collapse to one, so
  // "a  b\r\n\t c" becomes "a b c". A &nbsp; survives the collapse. An unknown reference such as
  // "&b" loses its ampersand. "&amp;lt;" is decoded only once, leaving "&lt;". A numeric reference
  // without ';' stays literal.
  const DumpCase cases[] = {
      {"a  b\r\n\t c", "PL{\"a b c\"}"},
      {" x", "PL{\" x\"}"},
      {"&nbsp;&nbsp;x", "PL{\"  x\"}"},
      {"&nbsp; x", "PL{\" x\"}"},
      {"a&b", "PL{\"ab\"}"},
      {"&lt;b&gt; &amp;lt; &quot;", "PL{\"<b> &lt; \"\"}"},
      {"&reg;&trade;", "PL{\"\\u00AE\\u2122\"}"},
      {"&#65;&#x41;", "PL{\"A\"}"},
      {"x&#65", "PL{\"x&#65\"}"},
      // A reference of 0 or beyond one unit gives nothing instead of a 0 unit.
      {"a&#0;b&#;c&#70000;d&#99999999999999999999;e", "PL{\"abcde\"}"},
      // At most 30 characters between "&#" and ';'.
      {"&#000000000000000000000000000065;", "PL{\"A\"}"},
      {"&#0000000000000000000000000000065;", "PL{\"&#0000000000000000000000000000065;\"}"},
  };
  ExpectDumps(cases, std::size(cases));

  RichFakeResources resources;
  const RichStyle base = BaseStyle();
  // The explicit length of 3 keeps the zero unit inside the string instead of ending it there, so
  // this checks that the parser drops a zero unit found in a run.
  const std::u16string withZero(u"a\0b", 3);
  EXPECT_EQ(DumpRich(ParseRichText(withZero, &base, 5, resources)), "PL{\"ab\"}");
}

TEST(RichParser, StyleStackPushesAndRemovesByKind) {
  // A colour needs hex digits, with or without '#'; a named colour such as red adds no colour
  // mark. A shadow with both parts valid is dumped instead of the border, and it takes
  // bordercolor's value. A malformed shadow is ignored and leaves a valid border in place. Border
  // and shadow values are clamped to the range -64..64.
  const DumpCase cases[] = {
      {"<font face=Arial size=3>a", "PL{\"a\" s18}"},
      {"<font size=3 face=arial>a", "PL{\"a\" s18}"},
      {"<font size=3>a", "PL{\"a\" s16}"},
      {"<font size=9 face=Arial>a<font size=0>b", "PL{\"a\" s18 | \"b\" s18}"},
      {"<font size=99999999999999999999>a", "PL{\"a\" s18}"},
      {"<font color=#ff0000>a<font color=00ff00>b<font color=red>c",
       "PL{\"a\" #FF0000 | \"b\" #00FF00 | \"c\"}"},
      {"<font border=2 bordercolor=#0000ff shadow=1,2>a", "PL{\"a\" shadow1,2#0000FF}"},
      {"<font border=2 shadow=3>a", "PL{\"a\" border2#000000}"},
      {"<font shadow=1,2 shadowcolor=#ffffff>a<font shadow=x,2>b<font border=false>c",
       "PL{\"a\" shadow1,2#FFFFFF | \"b\" | \"c\"}"},
      {"<font border=1>a<font border=FALSE>b<font shadow=,2>c", "PL{\"a\" border1#000000 | \"b\" | \"c\"}"},
      // Bounded effects.
      {"<font border=9999999>a<font shadow=99999999999,-99>b",
       "PL{\"a\" border64#000000 | \"b\" shadow64,-64#000000}"},
      // The closing tag removes the topmost entry of its kind; entries above it stay.
      {"<b>x<font color=#ff0000>y</b>z</font>w", "PL{\"x\" b | \"y\" b #FF0000 | \"z\" #FF0000 | \"w\"}"},
      {"</b></font>a", "PL{\"a\"}"},
      {"<i>a</I>b", "PL{\"a\" i | \"b\"}"},
      {"<font color=#ff0000><font size=2><b>x</font>y</font>z",
       "PL{\"x\" b s14 #FF0000 | \"y\" b #FF0000 | \"z\" b}"},
  };
  ExpectDumps(cases, std::size(cases));
}

TEST(RichParser, ElementsTakeTheFontsRealHeightAndAFontEach) {
  RichFakeResources resources;
  RichStyle base = BaseStyle();
  std::strcpy(base.face, "Tall");
  RichDocument document = ParseRichText(u"a<b>b</b>c", &base, 7, resources);
  ASSERT_EQ(document.paragraphs.size(), 1u);
  EXPECT_EQ(document.paragraphs[0].firstRowMinHeight, 19);
  const auto& elements = document.paragraphs[0].elements;
  ASSERT_EQ(elements.size(), 3u);
  // Unlike b and c, a is bound without const because its text is measured with CPtoX below.
  auto& a = static_cast<RichTextElement&>(*elements[0]);
  const auto& b = static_cast<const RichTextElement&>(*elements[1]);
  const auto& c = static_cast<const RichTextElement&>(*elements[2]);
  EXPECT_EQ(a.style.size, 15);
  EXPECT_EQ(a.font, c.font);
  EXPECT_NE(a.font, b.font);
  EXPECT_EQ(a.text.Font(), a.font);
  EXPECT_EQ(a.drawColor, a.style.color);
  EXPECT_EQ(a.text.CPtoX(0, true), 6);  // measured with its font
  // Only two fonts exist for three elements: a and c share one plain style and get the same font,
  // while the bold b gets its own.
  EXPECT_EQ(resources.fonts.size(), 2u);
}

TEST(RichParser, LinksCollectTheirElements) {
  RichFakeResources resources;
  const RichStyle base = BaseStyle();
  const RichDocument document = ParseRichText(
      u"<a href='http://x/y z' title=T flag=7 hotcolor=#ff0000>one<br>two</a>out"
      u"<A cmd=Go params=\"1 2\" hotbgcolor=#00ff00 flag=99999999999>c<a>d",
      &base, 5, resources);
  // A <br> inside a link carries the same link into the next paragraph, and "out" after </a>
  // belongs to no link. Each <a> starts a new link even while another is still open, so "c" is in
  // link 1 and "d" in link 2.
  EXPECT_EQ(DumpRich(document), "PL{\"one\" @0} PL{\"two\" @0 | \"out\" | \"c\" @1 | \"d\" @2}");
  ASSERT_EQ(document.links.size(), 3u);
  const RichLink& first = document.links[0];
  EXPECT_EQ(first.href, u"http://x/y z");
  EXPECT_EQ(first.title, u"T");
  EXPECT_TRUE(first.cmd.empty());
  EXPECT_EQ(first.flag, 7);
  EXPECT_TRUE(first.hotColorGiven);
  // A six-digit hot colour is given full alpha, so #ff0000 becomes 0xFFFF0000.
  EXPECT_EQ(first.hotColor, 0xFFFF0000u);
  EXPECT_FALSE(first.hotBackgroundGiven);
  ASSERT_EQ(first.elements.size(), 2u);
  EXPECT_EQ(first.elements[1].paragraph, 1);
  EXPECT_EQ(first.elements[1].element, 0);
  const RichLink& second = document.links[1];
  EXPECT_EQ(second.index, 1);
  EXPECT_EQ(second.cmd, u"Go");
  EXPECT_EQ(second.params, u"1 2");
  EXPECT_TRUE(second.hotBackgroundGiven);
  EXPECT_EQ(second.hotBackground, 0xFF00FF00u);
  // A flag too large for int32 is clamped to 0x7FFFFFFF rather than wrapping.
  EXPECT_EQ(second.flag, 0x7FFFFFFF);
  EXPECT_EQ(document.links[2].elements.size(), 1u);
}

TEST(RichParser, AttributesSplitOutsideQuotesAndTheFirstNameCounts) {
  RichFakeResources resources;
  const RichStyle base = BaseStyle();
  const RichDocument document =
      ParseRichText(u"<a\thref=\"a b\"\tHREF=second =x title params='p' cmd>z", &base, 5, resources);
  ASSERT_EQ(document.links.size(), 1u);
  EXPECT_EQ(document.links[0].href, u"a b");
  EXPECT_EQ(document.links[0].params, u"p");
  EXPECT_TRUE(document.links[0].title.empty());
  EXPECT_TRUE(document.links[0].cmd.empty());
}

TEST(RichParser, ImagesTakeTheirSizeTheTexturesOrAPendingOne) {
  // Only a src of five units gives an image here; the four-unit "abcd" is dropped. An explicit
  // size needs both width and height. Otherwise the size comes from a loaded texture, such as
  // loaded.png at 32x16, or from a pending one marked with "?". A missing texture and a closing
  // img tag add nothing. Sizes clamp at 4096. The alpha scales the colour's top byte, so 0.5 gives
  // 0x7F, while an alpha of 7 adds no colour at all.
  const DumpCase cases[] = {
      {"<img src=abcd>", ""},
      {"<img src=abcde width=3 height=4/>", "PL{[img abcde 3x4]}"},
      {"<img src=abcde width=3>", "PL{[img abcde 20x20?]}"},
      {"<img src=loaded.png width=3>", "PL{[img loaded.png 32x16]}"},
      {"<img src=missing.png>a", "PL{\"a\"}"},
      {"</img src=abcde>", ""},
      {"<img src=abcde width=99999999999 height=5000>", "PL{[img abcde 4096x4096]}"},
      {"<img src=abcde color=#ff0000 alpha=0.5 width=1 height=1>", "PL{[img abcde 1x1 #7FFF0000]}"},
      {"<img src=abcde alpha=7 width=1 height=1>", "PL{[img abcde 1x1]}"},
      {"<img src=abcde alpha=0.000001 width=1 height=1>", "PL{[img abcde 1x1 #00FFFFFF]}"},
      {"a</p><a href=x><img src=abcde width=1 height=1>", "PL{\"a\"} PL{[img abcde 1x1] @0}"},
  };
  ExpectDumps(cases, std::size(cases));

  RichFakeResources resources;
  const RichStyle base = BaseStyle();
  const RichDocument document =
      ParseRichText(u"<img src=abcde relpath=TRUE><img src=fghij relpath=1>", &base, 5, resources);
  // relpath counts as relative only for the value TRUE, so the value 1 leaves the second texture
  // absolute.
  ASSERT_EQ(resources.textures.size(), 2u);
  EXPECT_TRUE(resources.textures[0]->relative);
  EXPECT_FALSE(resources.textures[1]->relative);
}

TEST(RichParser, WithoutABaseStyleThereIsNothing) {
  RichFakeResources resources;
  // With a null base style the parse yields no paragraphs at all, even for text and line breaks.
  EXPECT_TRUE(ParseRichText(u"text<br>", nullptr, 5, resources).paragraphs.empty());
}

TEST(RichParser, HostileMarkupStaysBounded) {
  RichFakeResources resources;
  const RichStyle base = BaseStyle();
  std::u16string markup;
  // Deep nesting, then closings that each search the whole stack.
  for (int i = 0; i < 20000; ++i) markup += u"<font><b>";
  markup += u"x";
  for (int i = 0; i < 20000; ++i) markup += u"</i>";
  for (int i = 0; i < 70000; ++i) markup += u"<br>";
  for (int i = 0; i < 70000; ++i) markup += u"<a>";
  markup += u"y";
  {
    const RichDocument document = ParseRichText(markup, &base, 5, resources);
    // 70000 line breaks and 70000 links both stop at kRichMaxListSize entries instead of growing
    // without end.
    EXPECT_EQ(document.paragraphs.size(), kRichMaxListSize);
    EXPECT_EQ(document.links.size(), kRichMaxListSize);
    const auto& first = static_cast<const RichTextElement&>(*document.paragraphs[0].elements[0]);
    // Bold gives the first run a weight of 700 even under the 20000 nested fonts.
    EXPECT_EQ(first.style.weight, 700);
    // The last paragraph still takes the text, outside any link.
    const auto& last = *document.paragraphs.back().elements.back();
    EXPECT_EQ(last.link, -1);
  }
  EXPECT_EQ(resources.HeldReferences(), 0);
}

namespace {

// Every link with the places of its elements.
std::string DumpLinks(const RichDocument& document) {
  std::string out;
  // Each link dumps as "href:" followed by the paragraph.element pair of every element, then ';'.
  // Comparing two documents this way also catches a link whose elements land in different places.
  for (const RichLink& link : document.links) {
    out += orv::test::RichUtf8(link.href) + ":";
    for (const RichElementRef& ref : link.elements)
      out += " " + std::to_string(ref.paragraph) + "." + std::to_string(ref.element);
    out += ";";
  }
  return out;
}

}  // namespace

// A parse that goes on where the last one stopped makes the document a parse
// of the whole text makes: open styles, an open link, a pending paragraph and
// the alignment carry over. It can go on only where the text so far ended
// between a tag and text; inside a tag or a run of text it says it cannot.
TEST(RichParser, AParseGoesOnAsAParseOfTheWholeText) {
  // The markup holds 13 tags and no '>' inside its text, so each '>' ends a tag.
  const std::u16string whole =
      U16("<p><font color=#FF0000><b>from</b></font>:<a href=x>link</p><p align=center>more</a><br>tail"
          "<img src=loaded1></p><i>last");
  RichFakeResources resources;
  const RichStyle base = BaseStyle();
  const RichDocument expected = ParseRichText(whole, &base, 5, resources);
  size_t continued = 0;
  // The split goes through every position, including 0 and whole.size(). The last position follows
  // 't' and so can never continue.
  for (size_t split = 0; split <= whole.size(); ++split) {
    SCOPED_TRACE(split);
    // A fresh parser for each split keeps open styles, links and alignment from leaking from one
    // split into the next.
    RichTextParser parser(base, 5, resources);
    RichDocument document;
    parser.Parse(std::u16string_view(whole).substr(0, split), document);
    ASSERT_EQ(parser.CanContinue(), split == 0 || whole[split - 1] == u'>');
    if (!parser.CanContinue()) continue;
    // The second Parse writes into the same document, adding to what the first half built.
    parser.Parse(std::u16string_view(whole).substr(split), document);
    EXPECT_EQ(DumpRich(document), DumpRich(expected));
    EXPECT_EQ(DumpLinks(document), DumpLinks(expected));
    ++continued;
  }
  EXPECT_EQ(continued, 14u);  // the start and after each of the 13 tags
}
