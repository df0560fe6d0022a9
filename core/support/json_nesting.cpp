/*
 * Scans the bytes once with a count of open brackets and an in-string flag, keeping the highest
 * count reached.
 */
#include "support/json_nesting.h"

#include <algorithm>

namespace varnholt {

int jsonNestingDepth(std::string_view text) {
    int open = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;  // the escaped character, a quote or a backslash among them
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                deepest = std::max(deepest, ++open);
                break;
            case ']':
            case '}':
                // Without this floor a stray closer would hide later depth: "][" would give 0
                // instead of 1.
                if (open > 0) --open;
                break;
            default:
                break;
        }
    }
    return deepest;
}

}  // namespace varnholt
