// Readers of the button blocks: DefineButton (code 7) and DefineButton2 (code 34), their button
// records (what each state shows) and DefineButton2's condition-action records.
//
// Every count, offset and length comes from the file: reads stay inside the block, a record cut
// off by the block end is left out, and what is dropped is reported once a block.
#pragma once

struct yxButtonCharacter;
struct yxInputStream;
struct yxMovie;

// Block code 7: the records, then the rest of the block as one action block run on release.
void readDefineButton(yxMovie *movie, yxInputStream *stream, int length);
// Block code 34: the flags (TrackAsMenu), the records, then the condition actions when the
// ActionOffset is above 0.
void readDefineButton2(yxMovie *movie, yxInputStream *stream, int length);
// One button record: version 1 (DefineButton) carries no colour transform, version 2 does. The
// record goes into each state frame its flags select, in the order hit, up, down, over.
// Returns 0 at the end record (or when the block ends), 1 otherwise. The bounds on records a
// button holds count from the start of the block reader that calls it.
int readButtonRecord(yxMovie *movie, yxInputStream *stream, yxButtonCharacter *button, int version);
// One BUTTONCONDACTION record, added to the button with its condition flags. Returns its
// CondActionSize: 0 for the last record (its code runs to the block's end), and 0 as well when
// the record is damaged (a size below 4, cut off, or running past the block's end).
int readButtonCondAction(yxMovie *movie, yxInputStream *stream, yxButtonCharacter *button);
