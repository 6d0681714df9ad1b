// Wrapping a text into lines no wider than a width, by any measure of a
// line's width: the views measure with the font's glyph advances, the
// alerts' layout with the measure it was given (its tests with a fixed
// advance). Header only, so that a layout can wrap without the font.
#pragma once

#include <functional>
#include <string>
#include <vector>

using TextWidthMeasure = std::function<float(const std::string&)>;

namespace textwrap_detail
{
// The byte length of the code point at at; a byte that starts no valid
// UTF-8 sequence counts alone, so no text is ever cut short.
inline size_t CodePointBytes(const std::string& text, size_t at)
{
    const unsigned char first = static_cast<unsigned char>(text[at]);
    const size_t length = first < 0x80 ? 1 : (first >> 5) == 0x6 ? 2 : (first >> 4) == 0xE ? 3 : (first >> 3) == 0x1E ? 4 : 1;
    if (at + length > text.size())
        return 1;
    for (size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
            return 1;
    return length;
}

inline std::string TrimRight(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}
} // namespace textwrap_detail

// The line with its tail replaced by "..." so that it fits the width.
inline std::string TruncateTextLine(const std::string& line, float width, const TextWidthMeasure& measure)
{
    static const std::string kEllipsis = "...";
    std::string kept = textwrap_detail::TrimRight(line);
    while (!kept.empty() && measure(kept + kEllipsis) > width)
    {
        // Drop the last code point (its continuation bytes with it).
        size_t cut = kept.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(kept[cut]) & 0xC0) == 0x80)
            --cut;
        kept = textwrap_detail::TrimRight(kept.substr(0, cut));
    }
    return kept + kEllipsis;
}

// Lines no wider than width: paragraphs at line feeds, breaks at blanks, a
// word wider than the line broken between code points (at least one a
// line, so wrapping always ends). No trailing empty lines; an empty text is
// one empty line. Past maxLines (0: any number) the rest joins the last
// line, which ends with "...".
inline std::vector<std::string> WrapTextLines(const std::string& text, float width, int maxLines,
                                              const TextWidthMeasure& measure)
{
    std::vector<std::vector<std::string>> paragraphs(1);
    std::string word;
    for (char c : text)
    {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
        {
            if (!word.empty())
                paragraphs.back().push_back(word);
            word.clear();
            if (c == '\n')
                paragraphs.emplace_back();
            continue;
        }
        word += c;
    }
    if (!word.empty())
        paragraphs.back().push_back(word);

    std::vector<std::string> lines;
    for (const std::vector<std::string>& words : paragraphs)
    {
        std::string line;
        for (std::string piece : words)
        {
            while (!piece.empty())
            {
                const std::string joined = line.empty() ? piece : line + " " + piece;
                if (measure(joined) <= width)
                {
                    line = joined;
                    piece.clear();
                    break;
                }
                if (!line.empty())
                {
                    lines.push_back(line);
                    line.clear();
                    continue;
                }
                // The longest start of the word that fits, whole code points.
                size_t fitted = 0;
                for (size_t at = 0; at < piece.size();)
                {
                    const size_t next = at + textwrap_detail::CodePointBytes(piece, at);
                    if (measure(piece.substr(0, next)) > width)
                        break;
                    fitted = at = next;
                }
                if (fitted == 0)
                    fitted = textwrap_detail::CodePointBytes(piece, 0);
                lines.push_back(piece.substr(0, fitted));
                piece = piece.substr(fitted);
            }
        }
        lines.push_back(line);
    }
    while (lines.size() > 1 && lines.back().empty())
        lines.pop_back();
    if (maxLines > 0 && int(lines.size()) > maxLines)
    {
        std::string last = lines[size_t(maxLines - 1)];
        for (size_t i = size_t(maxLines); i < lines.size(); ++i)
            last += " " + lines[i];
        lines.resize(size_t(maxLines));
        lines.back() = TruncateTextLine(last, width, measure);
    }
    return lines;
}
