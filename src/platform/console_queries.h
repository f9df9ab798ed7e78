// The console's queries: the words that read one value and print it on one line, as a table.
// `expect QUERY == VALUE` runs the same rows.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Console;

struct QueryWord {
    std::string_view name;
    bool takesAddress;  // the second word is an address; without it the query is refused
    // The value's text, or false with the reason in error.
    bool (*read)(Console& console, const std::vector<std::string>& words, const std::string& line, std::string& value,
                 std::string& error);
};

// The row for these words, or nullptr when they are not one of the engine's queries ("prefs" is
// one only as "prefs get" and "prefs has").
const QueryWord* FindQuery(const std::vector<std::string>& words);

}  // namespace engine
