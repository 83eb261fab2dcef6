#pragma once
// What the terminal says about itself. At start the frontend asks for the kitty graphics
// protocol (a query image), the cell and window size in pixels and the primary device
// attributes; every terminal answers the last, so its answer ends the wait. The answers come
// in on standard input like keys and are parsed here, whatever bytes arrive.
#include <string>
#include <string_view>

namespace frontend {

// The queries, in the order sent.
std::string TermQueries();

struct TermAnswers {
    bool device_attributes = false;           // the primary device attributes came: every answer is in
    bool sixel = false;                       // device attribute 4
    bool kitty = false;                       // the query image was answered OK
    int cell_width = 0, cell_height = 0;      // pixels of one cell (CSI 6 ; h ; w t), 0: unknown
    int window_width = 0, window_height = 0;  // pixels of the text area (CSI 4 ; h ; w t)
    bool operator==(const TermAnswers&) const = default;
};

class TermAnswerParser {
  public:
    // Takes the next bytes; answers split over several calls are put together. Bytes that
    // are no answer (keys typed meanwhile) are handed back in keys, in order.
    void Feed(std::string_view bytes, std::string& keys);
    const TermAnswers& answers() const { return answers_; }

  private:
    void Answer(std::string_view sequence);
    std::string pending_;
    TermAnswers answers_;
};

// Sends the queries to out_fd and reads the answers from in_fd until the device attributes
// come or timeout_ms pass; keys typed meanwhile are handed back in keys.
TermAnswers QueryTerminal(int in_fd, int out_fd, int timeout_ms, std::string& keys);

}  // namespace frontend
