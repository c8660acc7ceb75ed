// SPDX-License-Identifier: GPL-2.0-or-later
#include "cli/symbols.h"

#include "cli/messages.h"
#include "presets/preset_symbols.h"

namespace quorvane::cli {

// Each line is built in one pass: the symbol, its code points, then the verdict lineUp gives for
// it against this blank, as a name and as a message.
std::string presetSymbolLines(std::string_view blank)
{
    std::string lines;
    for (const std::string_view symbol : PresetSymbols) {
        lines += symbol;
        // A symbol of several code points gets a name for each; one that did not decode would add
        // none, and its line would still end with the verdict.
        for (const char32_t character : decodeUtf8(symbol).value_or(U""))
            lines += ' ' + codePointName(character);
        const LineUp outcome = lineUp(symbol, blank);
        lines += ' ' + std::string(lineUpName(outcome)) + ' ' + std::string(message(outcome)) + '\n';
    }
    return lines;
}

namespace {

// The preset symbols that line up everywhere with the blank, " ㊣ 回".
std::string presetsLinedUpWith(std::string_view blank)
{
    std::string presets;
    for (const std::string_view symbol : PresetSymbols)
        if (lineUp(symbol, blank) == LineUp::Everywhere)
            presets += ' ' + std::string(symbol);
    return presets;
}

std::string lineUpNote(const ArtStyle& style)
{
    const ArtStyle defaults;
    const LineUp outcome = lineUp(style.symbol, style.blank);
    // Both must equal the defaults to stay silent: the default symbol with another blank is still
    // judged.
    if (outcome == LineUp::Everywhere || (style.symbol == defaults.symbol && style.blank == defaults.blank))
        return {};
    std::string note = "提示：符号 \"" + style.symbol + "\" 和空白 \"" + style.blank + "\" 贴出后" +
                       std::string(message(outcome)) + "。";
    // No preset lines up everywhere with a narrow blank: they do with the
    // default one.
    const std::string withBlank = presetsLinedUpWith(style.blank);
    // Each preset is preceded by a space, which substr(1) drops; on an empty string substr(1)
    // would throw, hence this check.
    if (!withBlank.empty())
        return note + "在各种字体里都对齐的预设符号：" + withBlank.substr(1);
    return note + "空白用全角空格时，在各种字体里都对齐的预设符号：" + presetsLinedUpWith(defaults.blank).substr(1);
}

}  // namespace

void noteLineUp(const Options& options, Format format)
{
    // A copy is text art whatever the format, so a picture that is also copied is still checked.
    if (format != Format::Text && !options.copy)
        return;
    if (const std::string note = lineUpNote(options.style); !note.empty())
        fail(note);
}

}  // namespace quorvane::cli
