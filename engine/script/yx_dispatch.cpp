// The dispatcher: one table from op code to handler, built once from the families' lists, and
// the actions this system only reports as not implemented.
#include "yx_ops.h"

#include "yx_diagnostics.h"

#include <array>

namespace {

// Actions that only report themselves and change nothing else.
struct NotImplemented {
    int code;
    const char *warning;
};

constexpr NotImplemented NOT_IMPLEMENTED[] = {
    {ACTION_TOGGLEQUALITY, "ToggleQuality action not implemented"},
    {ACTION_STOPSOUNDS, "StopSounds action not implemented"},
    {ACTION_WAITFORFRAME2, "waitForFrameExpression action not implemented"},
    {ACTION_CAST, "action ACTION_CAST not implemented"},
    {ACTION_IMPLEMENTS, "action ACTION_IMPLEMENTS not implemented"},
    {ACTION_MBSTRINGLENGTH, "mbLength ation not implemented"},
    {ACTION_MBSTRINGEXTRACT, "mbSubstring action not implemented"},
    {ACTION_MBCHARTOASCII, "mbOrd action not implemented"},
    {ACTION_MBASCIITOCHAR, "mbChr action not implemented"},
    {ACTION_INSTANCEOF, "action ACTION_INSTANCEOF not implemented"},
    {ACTION_STRINGGREATER, "action ACTION_STRINGGREATER not implemented"},
    {ACTION_EXTENDS, "action ACTION_EXTENDS not implemented"},
    {ACTION_CONSTANTPOOL, "unexpected declarenames op at runtime"},
    {ACTION_PUSHDATA, "unexpected PUSHDATA op at runtime"},
};

constexpr int CODES = 256;

struct Table {
    std::array<yxOpHandler, CODES> handlers{};
    std::array<const char *, CODES> warnings{};

    Table() {
        for (const NotImplemented &n : NOT_IMPLEMENTED)
            warnings[static_cast<size_t>(n.code)] = n.warning;
        for (auto family :
             {yx_controlOps(), yx_valueOps(), yx_arithOps(), yx_callOps(), yx_exceptionOps()})
            for (const yxOpEntry &e : family)
                if (e.code >= 0 && e.code < CODES)
                    handlers[static_cast<size_t>(e.code)] = e.handler;
    }
};

const Table &table() {
    static const Table t;
    return t;
}

} // namespace

void yx_dispatchAction(yxPlayer *player, yxActionContext **current, const yxActionOp &op) {
    if (!current || !*current) return;
    const Table &t = table();
    if (op.code < 0 || op.code >= CODES) {
        yx_warning("unknown byte action: %02x", static_cast<unsigned>(op.code));
        return;
    }
    const auto code = static_cast<size_t>(op.code);
    if (t.handlers[code]) {
        t.handlers[code](player, current, op);
    } else if (t.warnings[code]) {
        yx_warning("%s", t.warnings[code]);
    } else if (op.code != ACTION_END) {
        // End stops the loop before it is dispatched; anywhere else it does nothing.
        yx_warning("unknown byte action: %02x", static_cast<unsigned>(op.code));
    }
}
