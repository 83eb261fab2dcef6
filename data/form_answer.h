// The answers of the data forms: fields separated by blanks, the blank marker inside them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tui/form.h"

namespace data {

// The fields of an answer, the blank marker turned back into blanks. Always at least one.
inline std::vector<std::string> AnswerFields(std::string_view answer) {
    std::vector<std::string> fields(1);
    for (char c : answer) {
        if (c == ' ') {
            fields.emplace_back();
        } else {
            fields.back().push_back(c == '#' ? ' ' : c);
        }
    }
    return fields;
}

// Field k (0-based) or an empty text.
inline std::string_view AnswerField(const std::vector<std::string>& fields, std::size_t k) {
    return k < fields.size() ? std::string_view(fields[k]) : std::string_view();
}

// The number in a checked field; 0 for a text that is none.
inline double FormNumber(std::string_view text) {
    double value = 0;
    return tui::ParseFormNumber(text, value) ? value : 0;
}

}  // namespace data
