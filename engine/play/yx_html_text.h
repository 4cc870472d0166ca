// The text an HTML text field shows (DefineEditText's HTML flag): its markup taken out. Tags
// give nothing, except that <br> and the end of a paragraph (</p>, and <li> items) start a new
// line; the entities &lt; &gt; &amp; &quot; &apos; &nbsp; and numeric ones (&#233; &#xE9;) become
// their characters. Scripts still read and write the markup: only what is drawn changes.
#pragma once

#include <string>
#include <string_view>

// The shown text of html; characters from entities are written as UTF-8 when utf8 (SWF 6
// movies), as Latin-1 bytes otherwise (codes above 255 then show as '?').
std::string yxHtml_shownText(std::string_view html, bool utf8);
