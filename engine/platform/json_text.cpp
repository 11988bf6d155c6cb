/*
 * Parses JSON in two passes: a plain character scan first measures the nesting, and only a text
 * within the limit goes to the nlohmann parser. The parser's exceptions are caught here and turned
 * into short messages with a position where one is known.
 */
#include "engine/platform/json_text.h"

namespace rt {

namespace {
// The deepest nesting of lists and objects, counted on the text before it is parsed.
bool DepthWithin(const std::string& text, int maxDepth, size_t& where) {
    // Brackets are only counted, not matched, so the depth may go negative on a malformed text;
    // the parser refuses that afterwards.
    int depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Brackets inside strings do not nest. The character after a backslash is skipped, so
            // an escaped quote does not end the string.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) {
                where = i;
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

std::string Position(const std::string& text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string Trimmed(const std::string& what) {
    // The library's messages start with a bracketed tag such as "[json.exception.parse_error.101]
    // "; the text after it is kept, or the whole message when there is no tag.
    size_t cut = what.find("] ");
    return cut == std::string::npos ? what : what.substr(cut + 2);
}
}  // namespace

bool ParseJsonText(const std::string& text, nlohmann::json& out, std::string& problem, int maxDepth) {
    size_t where = 0;
    if (!DepthWithin(text, maxDepth, where)) {
        problem = "nested deeper than " + std::to_string(maxDepth) + " levels (at " + Position(text, where) + ")";
        return false;
    }
    try {
        out = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        problem = "not valid JSON (" + Trimmed(e.what()) + ")";
    } catch (const nlohmann::json::out_of_range& e) {
        // A number too large for a double: "number overflow parsing '1e999'".
        std::string what = Trimmed(e.what());
        // Without quotes both searches give npos, so `open < close` fails and the token stays
        // empty; the message then names neither number nor position.
        size_t open = what.find('\''), close = what.rfind('\'');
        std::string token = open < close ? what.substr(open + 1, close - open - 1) : "";
        size_t at = token.empty() ? std::string::npos : text.find(token);
        problem = "a number too large" + (token.empty() ? "" : " (" + token + ")") +
                  (at == std::string::npos ? "" : " at " + Position(text, at));
    } catch (const nlohmann::json::exception& e) {
        problem = "not readable JSON (" + Trimmed(e.what()) + ")";
    }
    // A failed parse leaves null in `out`. The refusals for depth or an unreadable file return
    // earlier and leave `out` as it was.
    out = nullptr;
    return false;
}

bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& problem, size_t maxBytes) {
    std::string text;
    if (!ByteSource::Read(path, text, problem, maxBytes)) return false;
    return ParseJsonText(text, out, problem);
}

}  // namespace rt
