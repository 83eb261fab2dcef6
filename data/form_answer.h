// Reading the fields the data forms give back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tui/form.h"

namespace data {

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
