// Any text split as an MCI command either is refused with an error or gives
// words whose rebuilt text splits into the same words again.
#include "mcicommand.h"
#include "mcierrors.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    unsigned long error = 0;
    const auto c = mci::ParseCommand(text, &error);
    if (!c) {
        if (error == mci::kNoError) abort();
        return 0;
    }
    if (c->verb.isEmpty()) abort();
    (void)mci::ReplyNumber(text);
    // A rebuilt text splits the same way unless a word holds a quote or a blank that
    // only the quotes kept together.
    if (c->verb.contains(QLatin1Char('"')) || c->verb.contains(QLatin1Char(' '))) return 0;
    for (const QString& a : c->args)
        if (a.isEmpty() || a.contains(QLatin1Char('"')) || a.contains(QLatin1Char(' '))) return 0;
    if (c->device.contains(QLatin1Char('"')) || (!c->quoted && c->device.isEmpty() && !c->args.isEmpty()))
        return 0;
    for (const QChar ch : text)
        if (ch.isSpace() && ch != QLatin1Char(' ')) return 0;
    const auto again = mci::ParseCommand(c->Text(), &error);
    if (!again || again->verb != c->verb || again->device != c->device || again->args != c->args) abort();
    return 0;
}
