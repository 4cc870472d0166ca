// Readers of the font and text blocks: DefineFont, DefineFont2, DefineFontInfo and
// DefineFontInfo2, DefineText and DefineText2 with their text records, DefineEditText, and the
// glyph records of font outlines.
#pragma once

struct yxInputStream;
struct yxMovie;
struct yxShape;
struct yxTextCharacter;

// Block code 10.
void readDefineFont(yxMovie *movie, yxInputStream *stream, int length);
// Block code 48.
void readDefineFont2(yxMovie *movie, yxInputStream *stream, int length);
// Block codes 13 and 62 (DefineFontInfo2 is read but changes nothing).
void readDefineFontInfo(yxMovie *movie, yxInputStream *stream, int length, int code);
// Block codes 11 and 33.
void readDefineText(yxMovie *movie, yxInputStream *stream, int length, int code);
// One text record: 0 at the end record, 1 otherwise.
int readTextRecord(yxInputStream *stream, yxTextCharacter *text, int glyphBits, int advanceBits,
                   int code);
// Block code 37.
void readDefineEditText(yxMovie *movie, yxInputStream *stream, int length);
// One glyph outline record: 0 at the end record (or a record with new styles), 1 otherwise.
int readGlyphRecord(yxInputStream *stream, yxShape *shape, int fillBits, int lineBits);
