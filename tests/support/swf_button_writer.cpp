// DefineButton and DefineButton2 block bodies.
#include "swf_button_writer.h"

namespace {

// The records and the end record.
SwfWriter records(const SwfButton &button, bool withCXform) {
    SwfWriter w;
    for (const SwfButtonRecord &r : button.records) {
        w.u8(static_cast<uint32_t>(r.states))
            .u16(static_cast<uint32_t>(r.character))
            .u16(static_cast<uint32_t>(r.depth))
            .matrix(r.matrix);
        if (withCXform) w.cxform(r.cxform, true);
    }
    // A zero where the next record's state flags would stand ends the list.
    w.u8(0);
    return w;
}

} // namespace

SwfWriter swfButtonBody(const SwfButton &button) {
    SwfWriter body;
    body.u16(static_cast<uint32_t>(button.id)).raw(records(button, false)).raw(button.actions);
    return body;
}

SwfWriter swfButton2Body(const SwfButton &button) {
    const SwfWriter recordBytes = records(button, true);
    uint32_t offset = 0;
    // Tests whether an offset was given, not its value, so an explicit 0 is written as it is.
    if (button.actionOffset)
        offset = *button.actionOffset;
    else if (!button.condActions.empty())
        offset = static_cast<uint32_t>(2 + recordBytes.size()); // from the offset field itself
    SwfWriter body;
    body.u16(static_cast<uint32_t>(button.id))
        .u8(static_cast<uint32_t>(button.flags))
        .u16(offset)
        .raw(recordBytes);
    for (size_t i = 0; i < button.condActions.size(); ++i) {
        const SwfCondAction &c = button.condActions[i];
        const bool last = i + 1 == button.condActions.size();
        // A size of 0 marks the last condition action. Otherwise it counts the size and condition
        // fields, two bytes each, plus the code: 5 code bytes give 9.
        const uint32_t size = c.size ? *c.size
                              : last ? 0
                                     : static_cast<uint32_t>(4 + c.actions.size());
        body.u16(size).u16(static_cast<uint32_t>(c.conditions)).raw(c.actions);
    }
    return body;
}
