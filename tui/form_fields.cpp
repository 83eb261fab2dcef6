#include "tui/form_fields.h"

#include <algorithm>

namespace tui {

namespace {

// Blanks separate the parts of FormEdit's strings; inside a part they are the blank marker.
std::string Marked(std::string_view text) {
    std::string s(text);
    std::replace(s.begin(), s.end(), ' ', '#');
    return s;
}

}  // namespace

FormStrings DescribeForm(std::span<const FormField> fields) {
    FormStrings form;
    for (const FormField& field : fields) {
        const bool first = form.ranges.empty();
        std::string value = field.value;
        if (value.size() < field.width) value.resize(field.width, ' ');
        form.labels += (first ? "" : " ") + Marked(field.label);
        form.values += (first ? "" : " ") + Marked(value);
        form.ranges.push_back(util::ToReal48(field.minimum));
        form.ranges.push_back(util::ToReal48(field.maximum));
    }
    return form;
}

std::optional<std::vector<std::string>> AnswerFields(std::string_view answer) {
    if (FormCancelled(answer)) return std::nullopt;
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

std::optional<std::vector<std::string>> EditFields(uint8_t x, uint8_t y, std::span<const FormField> fields,
                                                   uint8_t startField, std::string_view title,
                                                   std::string_view helpFile, FieldCheck check) {
    FormStrings form = DescribeForm(fields);
    FormEdit(x, y, form.labels, form.values, form.ranges, startField, title, helpFile, check);
    return AnswerFields(form.values);
}

}  // namespace tui
