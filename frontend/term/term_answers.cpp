#include "frontend/term/term_answers.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

namespace frontend {

namespace {

constexpr char kEsc = '\x1b';
// An answer longer than this is no answer of ours: its bytes are given back as they came.
constexpr std::size_t kLongestAnswer = 256;

// The numbers of a parameter list "a;b;c" (digits only; anything else makes it no list).
bool Numbers(std::string_view text, std::vector<int>& out) {
    out.assign(1, 0);
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            if (out.back() > 100000) return false;
            out.back() = out.back() * 10 + (c - '0');
        } else if (c == ';') {
            out.push_back(0);
        } else {
            return false;
        }
    }
    return true;
}

// How long the answer at the start of s is: 0 when s starts no answer of ours, npos while it
// is incomplete.
std::size_t AnswerLength(std::string_view s) {
    if (s.size() < 2) return std::string_view::npos;
    if (s[1] == '_') {  // APC ... ST: the kitty answer
        if (s.size() < 3) return std::string_view::npos;
        if (s[2] != 'G') return 0;
        const std::size_t end = s.find("\x1b\\", 3);
        if (end == std::string_view::npos) return s.size() > kLongestAnswer ? 0 : std::string_view::npos;
        return end + 2;
    }
    if (s[1] != '[') return 0;
    // CSI: "?" then parameters and "c", or parameters and "t".
    std::size_t i = 2;
    if (i < s.size() && s[i] == '?') ++i;
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) ++i;
    if (i >= s.size()) return s.size() > kLongestAnswer ? 0 : std::string_view::npos;
    if ((s[i] == 'c' && s[2] == '?') || (s[i] == 't' && s[2] != '?')) return i + 1;
    return 0;
}

}  // namespace

std::string TermQueries() {
    return "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"  // kitty: may this 1 x 1 image be shown?
           "\x1b[16t"                                    // the cell size in pixels
           "\x1b[14t"                                    // the text area in pixels
           "\x1b[c";                                     // primary device attributes
}

void TermAnswerParser::Answer(std::string_view seq) {
    std::vector<int> n;
    if (seq[1] == '_') {
        // "ESC _ G i=31 ; OK ESC \": the kitty graphics protocol is there.
        const std::string_view body = seq.substr(3, seq.size() - 5);
        const std::size_t semicolon = body.find(';');
        if (semicolon == std::string_view::npos) return;
        const std::string_view keys = body.substr(0, semicolon), message = body.substr(semicolon + 1);
        bool ours = false;
        for (std::size_t at = 0; at <= keys.size();) {
            std::size_t comma = keys.find(',', at);
            if (comma == std::string_view::npos) comma = keys.size();
            if (keys.substr(at, comma - at) == "i=31") ours = true;
            at = comma + 1;
        }
        if (ours && message == "OK") answers_.kitty = true;
        return;
    }
    const char final = seq.back();
    if (final == 'c') {
        if (!Numbers(seq.substr(3, seq.size() - 4), n)) return;
        answers_.device_attributes = true;
        for (std::size_t i = 1; i < n.size(); ++i)
            if (n[i] == 4) answers_.sixel = true;
        return;
    }
    if (!Numbers(seq.substr(2, seq.size() - 3), n) || n.size() != 3 || n[1] <= 0 || n[2] <= 0) return;
    if (n[0] == 6) answers_.cell_height = n[1], answers_.cell_width = n[2];
    if (n[0] == 4) answers_.window_height = n[1], answers_.window_width = n[2];
}

void TermAnswerParser::Feed(std::string_view bytes, std::string& keys) {
    pending_.append(bytes);
    std::size_t pos = 0;
    while (pos < pending_.size()) {
        const std::string_view rest = std::string_view(pending_).substr(pos);
        if (rest[0] != kEsc) {
            keys += rest[0];
            ++pos;
            continue;
        }
        const std::size_t length = AnswerLength(rest);
        if (length == std::string_view::npos) break;  // wait for the rest
        if (length == 0) {
            keys += rest[0];
            ++pos;
            continue;
        }
        Answer(rest.substr(0, length));
        pos += length;
    }
    pending_.erase(0, pos);
}

TermAnswers QueryTerminal(int in_fd, int out_fd, int timeout_ms, std::string& keys) {
    const std::string queries = TermQueries();
    for (std::size_t done = 0; done < queries.size();) {
        const ssize_t n = ::write(out_fd, queries.data() + done, queries.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {};
        done += static_cast<std::size_t>(n);
    }
    TermAnswerParser parser;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!parser.answers().device_attributes) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left <= 0) break;
        pollfd in{in_fd, POLLIN, 0};
        const int ready = ::poll(&in, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[512];
        const ssize_t n = ::read(in_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        parser.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), keys);
    }
    return parser.answers();
}

}  // namespace frontend
