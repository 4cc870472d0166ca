// What an HTML text field shows: tags out, line breaks from <br> and paragraph ends, entities
// as their characters, damaged markup cut without reading past the text.
#include "yx_html_text.h"

#include <gtest/gtest.h>

namespace {

struct HtmlCase {
    const char *html;
    bool utf8;
    const char *shown;
};

class HtmlText : public testing::TestWithParam<HtmlCase> {};

TEST_P(HtmlText, ShowsTheTextWithoutItsMarkup) {
    const HtmlCase &c = GetParam();
    EXPECT_EQ(yxHtml_shownText(c.html, c.utf8), c.shown) << c.html;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlText,
    testing::Values(HtmlCase{"<p align=\"left\"><font face=\"Arial\" size=\"12\">Score</font></p>",
                             true, "Score"},
                    HtmlCase{"<P>one</P><P>two</P>", true, "one\ntwo"},
                    HtmlCase{"a<br>b<BR/>c", true, "a\nb\nc"},
                    HtmlCase{"<b>bold</b> &amp; <i>it</i>", true, "bold & it"},
                    HtmlCase{"&lt;tag&gt; &quot;q&quot; &apos;", true, "<tag> \"q\" '"},
                    HtmlCase{"caf&#233; &#x4E2D;", true, "caf\xC3\xA9 \xE4\xB8\xAD"},
                    HtmlCase{"caf&#233; &#x4E2D;", false, "caf\xE9 ?"},
                    HtmlCase{"a &unknown; & b &#;", true, "a &unknown; & b &#;"},
                    HtmlCase{"cut <font size=", true, "cut "}, HtmlCase{"", true, ""}));

} // namespace
